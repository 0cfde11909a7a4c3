// The small dialogs: captions, numbered controls, the values shown, the range messages of
// refused values (the dialog stays open) and the values accepted.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "gui/about_box.h"
#include "gui/adjust_rgb_dialog.h"
#include "gui/dialog_controls.h"
#include "gui/map_size_dialog.h"
#include "gui/projection_values_dialog.h"
#include "gui/scale_range_dialog.h"
#include "gui/variable_list_dialog.h"
#include "report/recording_prompt.h"

namespace {

// Looks a line edit up by its numbered id; qFatal ends the whole run when it is missing, so
// callers use the pointer without checking it.
QLineEdit* Edit(QDialog& d, int id) {
  QLineEdit* edit = NumberedControl<QLineEdit>(&d, id);
  if (!edit) qFatal("no edit %d", id);
  return edit;
}

// Presses OK; true when the dialog ended with OK.
bool PressOk(QDialog& d) {
  // Setting Rejected first keeps an Accepted result left by an earlier press from counting; a
  // refused value leaves the result Rejected and the dialog visible, so this returns false.
  d.setResult(QDialog::Rejected);
  d.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
  return d.result() == QDialog::Accepted && !d.isVisible();
}

// Builds the expected range message from the limits exactly as the dialog prints them, e.g.
// ("100", "800") ends with "between 100 and 800".
QString RangeMessage(const char* low, const char* high) {
  return QStringLiteral("A number you entered is out of range.\nIt must be between %1 and %2")
      .arg(QLatin1String(low), QLatin1String(high));
}

// Empty text gets its own message instead of quoting an empty pair of quotes.
QString NotANumber(const QString& text) {
  return text.isEmpty() ? QStringLiteral("Please enter a number.")
                        : QStringLiteral("\"%1\" is not a number.").arg(text);
}

}  // namespace

// Each test builds a dialog against the shared recording prompt, so messages the dialogs would
// show are collected and compared instead.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init before each test function and each data row, so Messages() holds only what
  // that row produced.
  void init() { prompt.Clear(); }

  // In each row the other field holds 340, inside 100–800, so only the tested field is at fault;
  // 99 and 801 sit one past each end.
  void mapSizeRefusesValuesOutsideItsRange_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    const QString range = RangeMessage("100", "800");
    QTest::newRow("width 99") << "99"
                              << "340" << range;
    QTest::newRow("width 801") << "801"
                               << "340" << range;
    QTest::newRow("height 99") << "340"
                               << "99" << range;
    QTest::newRow("height 801") << "340"
                                << "801" << range;
    // Here 1e999, too large for a double, is reported as not a number, unlike the projection
    // dialog, which calls it out of range.
    QTest::newRow("height 1e999") << "340"
                                  << "1e999" << NotANumber("1e999");
    // "12xyz" and "3x0" must be refused whole rather than read as 12 or 3; an empty field gets the
    // "Please enter a number." text.
    for (const char* text : {"abc", "12xyz", "3x0", ""}) {
      QTest::addRow("width %s", text) << text << "340" << NotANumber(text);
      QTest::addRow("height %s", text) << "340" << text << NotANumber(text);
    }
  }
  void mapSizeRefusesValuesOutsideItsRange() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    // Starts at 500 by 420, so Values() can show that a refused OK changed nothing.
    MapSizeDialog d(prompt, {500, 420});
    d.show();
    Edit(d, 100)->setText(width);
    Edit(d, 101)->setText(height);
    QVERIFY(!PressOk(d));
    QVERIFY(d.isVisible());
    // Exactly one message per refused press, under the caption "Input Error".
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].caption), QStringLiteral("Input Error"));
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].text), message);
    QCOMPARE(d.Values().width, 500);  // unchanged until OK succeeds
  }

  void mapSizeShowsAndAcceptsItsValues() {
    MapSizeDialog d(prompt, {500, 420});
    QCOMPARE(d.objectName(), QStringLiteral("Map_Dlg"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Edit Image Size"));
    QCOMPARE(Edit(d, 100)->text(), QStringLiteral("500"));
    QCOMPARE(Edit(d, 101)->text(), QStringLiteral("420"));
    d.show();
    Edit(d, 100)->setText(QStringLiteral("100"));
    // Surrounding blanks are ignored, and 100 and 800 are accepted as the inclusive ends of the
    // range.
    Edit(d, 101)->setText(QStringLiteral(" 800 "));
    QVERIFY(PressOk(d));
    QCOMPARE(d.Values().width, 100);
    QCOMPARE(d.Values().height, 800);
    // An accepted press records nothing in the prompt.
    QVERIFY(prompt.Records().empty());
  }

  // Texts that are not wholly one number are refused as such in every field, never read as 0
  // or as the number they start with; a number beyond a double is out of range.
  void projectionValuesRefuseTextsThatAreNotNumbers_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Indexed by field - 100: field 100 is latitude (-90 to 90), 101 longitude (-180 to 180), 102
    // scale (1 to 10).
    const char* ranges[][2] = {{"-90", "90"}, {"-180", "180"}, {"1", "10"}};
    for (int field = 100; field <= 102; ++field) {
      for (const char* text : {"abc", "12xyz", ""})
        QTest::addRow("%d %s", field, text) << field << text << NotANumber(text);
      // In this dialog 1e999 gets the range message of its own field, not the not-a-number text.
      QTest::addRow("%d 1e999", field) << field << "1e999"
                                       << RangeMessage(ranges[field - 100][0], ranges[field - 100][1]);
    }
  }
  void projectionValuesRefuseTextsThatAreNotNumbers() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Every starting value is in range, so only the edited field can cause the refusal.
    ProjectionValuesDialog d(prompt, {38.0, -78.0, 1.0});
    d.show();
    Edit(d, field)->setText(text);
    QVERIFY(!PressOk(d));
    QVERIFY(d.isVisible());
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].caption), QStringLiteral("Input Error"));
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].text), message);
    QCOMPARE(d.Values().centerLatitude, 38.0);  // unchanged until OK succeeds
  }

  void projectionValuesFormatRangesAndOrder() {
    ProjectionValuesDialog d(prompt, {38.0, -178.555, 10.0});
    QCOMPARE(d.objectName(), QStringLiteral("Scale_Dlg"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Edit Projection Values"));
    // Values are shown with two decimals in seven characters: 38.0 becomes "  38.00", and -178.555
    // is shown as "-178.56", which fills all seven.
    QCOMPARE(Edit(d, 100)->text(), QStringLiteral("  38.00"));
    QCOMPARE(Edit(d, 101)->text(), QStringLiteral("-178.56"));
    QCOMPARE(Edit(d, 102)->text(), QStringLiteral("  10.00"));
    d.show();
    // Every field out of range: only the first is reported.
    Edit(d, 100)->setText(QStringLiteral("91"));
    Edit(d, 101)->setText(QStringLiteral("181"));
    Edit(d, 102)->setText(QStringLiteral("0.5"));
    // With fields 100, 101 and 102 fixed one per press, the three messages come out in field
    // order; -90 and 180 pass as inclusive limits.
    QVERIFY(!PressOk(d));
    Edit(d, 100)->setText(QStringLiteral("-90"));
    QVERIFY(!PressOk(d));
    Edit(d, 101)->setText(QStringLiteral("180"));
    QVERIFY(!PressOk(d));
    const auto m = prompt.Messages();
    QCOMPARE(m.size(), 3u);
    QCOMPARE(QString::fromStdString(m[0].text), RangeMessage("-90", "90"));
    QCOMPARE(QString::fromStdString(m[1].text), RangeMessage("-180", "180"));
    QCOMPARE(QString::fromStdString(m[2].text), RangeMessage("1", "10"));
    Edit(d, 102)->setText(QStringLiteral("2.5"));
    // With 2.5 inside 1–10 all three fields pass, and Values() then holds the edited numbers.
    QVERIFY(PressOk(d));
    QCOMPARE(d.Values().centerLatitude, -90.0);
    QCOMPARE(d.Values().centerLongitude, 180.0);
    QCOMPARE(d.Values().scale, 2.5);
  }

  void scaleRangeNeedsBothFields() {
    // Field 101 holds the minimum and field 100 the maximum, the reverse of their ids.
    ScaleRangeDialog d(prompt, {-2.5f, 1e6f});
    QCOMPARE(d.objectName(), QStringLiteral("Range_Dlg"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Edit Scale Range"));
    QCOMPARE(Edit(d, 101)->text(), QStringLiteral("-2.5"));    // minimum
    QCOMPARE(Edit(d, 100)->text(), QStringLiteral(" 1e+06"));  // maximum
    d.show();
    // An empty field gives "Range size is invalid!" under the caption "Error", not the Input Error
    // messages of the other dialogs.
    Edit(d, 100)->clear();
    QVERIFY(!PressOk(d));
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].caption), QStringLiteral("Error"));
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].text), QStringLiteral("Range size is invalid!"));
    // A text that is not a number is refused as such; only nine characters count; the order
    // is not checked.
    for (const char* text : {"abc", "12xyz"}) {
      Edit(d, 100)->setText(QString::fromLatin1(text));
      QVERIFY(!PressOk(d));
      QCOMPARE(QString::fromStdString(prompt.Messages().back().text), NotANumber(text));
    }
    Edit(d, 100)->setText(QStringLiteral("-0.5"));
    Edit(d, 101)->setText(QStringLiteral("123456789.5"));
    QVERIFY(PressOk(d));
    QCOMPARE(d.Values().maximum, -0.5f);
    QCOMPARE(d.Values().minimum, 123456789.0f);
    // Three messages: the empty field and the two non-numbers; the accepted press adds none.
    QCOMPARE(prompt.Messages().size(), 3u);
  }

  void variableListChoosesAnEntry() {
    // Entry 2 is selected at the start; the name "Latitude" is placed inside the caption between
    // fixed words.
    VariableListDialog d("Latitude", {"none", "TIME", "LAT", "LON"}, 2);
    QCOMPARE(d.objectName(), QStringLiteral("Var_Dialog"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Select HVX Latitude variable"));
    auto* list = NumberedControl<QListWidget>(&d, 100);
    QVERIFY(list);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->text(), QStringLiteral("none"));
    QCOMPARE(d.Selected(), 2);
    d.show();
    // Moving the current row to 3 is what OK then reports through Selected().
    list->setCurrentRow(3);
    QVERIFY(PressOk(d));
    QCOMPARE(d.Selected(), 3);
  }

  void variableListDoubleClickActsAsOk() {
    VariableListDialog d("Pseudocolor", {"none", "SST"}, 0);
    d.show();
    auto* list = NumberedControl<QListWidget>(&d, 100);
    list->setCurrentRow(1);
    // Resetting the result means only the double-click handling can make it Accepted.
    d.setResult(QDialog::Rejected);
    // Emitting the signal directly runs the dialog's double-click handling without synthesising
    // mouse events.
    emit list->itemDoubleClicked(list->item(1));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.Selected(), 1);
  }

  void adjustRgbRefusesPercentagesOutsideItsRange_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // All three percentage fields share the range -100 to 100.
    const QString range = RangeMessage("-100", "100");
    QTest::newRow("red 101") << 100 << "101" << range;
    QTest::newRow("green -101") << 101 << "-101" << range;
    QTest::newRow("blue 801") << 102 << "801" << range;
    // Every field refuses the same texts as not numbers, here including 1e999 and a trailing sign
    // as in "5-".
    for (int field = 100; field <= 102; ++field)
      for (const char* text : {"abc", "12xyz", "", "1e999", "5-"})
        QTest::addRow("%d %s", field, text) << field << text << NotANumber(text);
  }
  void adjustRgbRefusesPercentagesOutsideItsRange() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Built without starting values; each field begins at 0, as the next test checks.
    AdjustRgbDialog d(prompt);
    d.show();
    Edit(d, field)->setText(text);
    QVERIFY(!PressOk(d));
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].text), message);
  }

  void adjustRgbEditsAndScrollBarsFollowEachOther() {
    AdjustRgbDialog d(prompt);
    QCOMPARE(d.objectName(), QStringLiteral("AdjustRGB"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Adjust RGB"));
    // Scroll bars 110–112 pair with edits 100–102, hence id - 10.
    for (int id : {110, 111, 112}) {
      auto* bar = NumberedControl<QScrollBar>(&d, id);
      QVERIFY(bar);
      QCOMPARE(bar->minimum(), -100);
      QCOMPARE(bar->maximum(), 100);
      QCOMPARE(bar->singleStep(), 1);
      QCOMPARE(bar->pageStep(), 20);
      QCOMPARE(bar->value(), 0);
      QCOMPARE(Edit(d, id - 10)->text(), QStringLiteral("0"));
    }
    auto* red = NumberedControl<QScrollBar>(&d, 110);
    auto* blue = NumberedControl<QScrollBar>(&d, 112);
    // A page step down moves red by the page step of 20, and its edit follows with "-20".
    red->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(Edit(d, 100)->text(), QStringLiteral("-20"));
    Edit(d, 102)->setText(QStringLiteral("45"));
    QCOMPARE(blue->value(), 45);
    Edit(d, 102)->setText(QStringLiteral("4x"));  // not an integer: the bar stays
    QCOMPARE(blue->value(), 45);
    Edit(d, 102)->setText(QStringLiteral("-7"));
    Edit(d, 101)->setText(QStringLiteral("100"));
    // OK reads the edits: red keeps -20 from the scroll bar, green takes the upper limit 100, blue
    // the last text "-7".
    QVERIFY(PressOk(d));
    QCOMPARE(d.Values().red, -20);
    QCOMPARE(d.Values().green, 100);
    QCOMPARE(d.Values().blue, -7);
  }

  void aboutBoxNamesTheProgramAndTheFormat() {
    AboutBox d;
    QCOMPARE(d.objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(d.windowTitle(), QStringLiteral("About ZEPH"));
    QString text;
    // All label texts are joined so the checks do not depend on which label holds which line.
    for (QLabel* label : d.findChildren<QLabel*>()) text += label->text() + u'\n';
    QVERIFY(text.contains(QStringLiteral("ZEPH")));
    QVERIFY(text.contains(QStringLiteral("HVX")));
    // The icon label must hold a loaded pixmap, not an empty one.
    QVERIFY(d.findChild<QLabel*>(QStringLiteral("ZEPHicon"))->pixmap().width() > 0);
    d.show();
    QVERIFY(PressOk(d));
  }

 private:
  // One prompt serves every test; init empties it before each.
  RecordingPrompt prompt;
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
