/*
 * Builds the fixed-size About dialog. A 48-pixel program icon sits at the top beside a column
 * naming the data format and the program, followed by a sunken rule, a line on what the viewer
 * shows, and a centred OK button that accepts. Each widget is created with the dialog as parent,
 * so Qt deletes them with it.
 */
#include "gui/about_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/program_icon.h"

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(tr("About ZEPH"));

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("ZEPHicon"));
  icon->setPixmap(ProgramIconPixmap(48));

  auto* format = new QLabel(tr("Imaging of HVX scientific data files"), this);
  auto* name = new QLabel(tr("HVX Quick-Look Viewer (ZEPH)"), this);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* records = new QLabel(QStringLiteral("Shows one record of a variable as a palette image,\n"
                                            "as stored or on a map of the globe."),
                             this);

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(format);
  text->addWidget(name);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(separator);
  layout->addWidget(records);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // The dialog takes its layout's size hint as a fixed size, so it cannot be resized and fits the
  // text as translated.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
