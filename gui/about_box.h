// "AboutBox", caption "About ZEPH": the program's icon, the data format it shows, its name.
#pragma once

#include <QDialog>

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
};
