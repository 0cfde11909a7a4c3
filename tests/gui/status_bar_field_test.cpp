// The status bar's right-hand field: it leaves the bar's messages at least half of the bar,
// cutting its own text with an ellipsis (the whole text then in its tooltip), and shows the
// whole text where there is room.
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

#include "gui/status_bar_field.h"

class StatusBarFieldTest : public QObject {
  Q_OBJECT

 private slots:
  void givesWayToTheMessagesOnANarrowBar() {
    QMainWindow frame;
    frame.setCentralWidget(new QWidget);
    auto* field = new StatusBarField(frame.statusBar());
    const QString view = QStringLiteral("View centre 50.44, -49.10  scale 1 (image made at 38.00, -78.00  scale 1)");
    field->SetFullText(view);
    frame.statusBar()->showMessage(QStringLiteral("Row 65, column 120: 27.5"));
    frame.resize(1600, 400);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_COMPARE(field->text(), view);
    QVERIFY(field->toolTip().isEmpty());

    frame.resize(360, 400);
    QTRY_VERIFY(field->width() <= frame.statusBar()->width() / 2);
    QVERIFY(field->text().endsWith(QChar(0x2026)));
    QVERIFY(view.startsWith(field->text().chopped(1)));
    QCOMPARE(field->toolTip(), view);
    QCOMPARE(field->FullText(), view);

    // Cleared when no window names a view.
    field->SetFullText(QString());
    QTRY_VERIFY(field->text().isEmpty());
    QVERIFY(field->toolTip().isEmpty());
  }
};

QTEST_MAIN(StatusBarFieldTest)
#include "status_bar_field_test.moc"
