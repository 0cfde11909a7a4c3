// The main frame's menu, built from the table: tree, texts, ids, states and keys.
#include <QMainWindow>
#include <QtTest>
#include <map>
#include <vector>

#include "gui/menu_bar.h"
#include "gui/menu_table.h"

namespace {

// The expected items of one menu, in order, as (id, text, grayed, checked); id 0 is a
// separator, id -1 a pop-up.
struct Item {
  int id;
  const char* text;
  bool grayed;
  bool checked;
};

// Compares a menu's actions with the expected list one position at a time. Separators are checked
// only with isSeparator. Pop-ups are checked only for a submenu and their text. Commands are
// checked for the id in data(), the object name, the text, enabled as the inverse of grayed, and
// the mark. A failed QCOMPARE returns from this helper only, so the caller goes on to compare the
// next menu and every mismatch gets reported.
void CompareMenu(QMenu* menu, const std::vector<Item>& expected) {
  QVERIFY(menu);
  const QList<QAction*> actions = menu->actions();
  // The count is checked first so the indexing below stays inside the list; a wrong count ends the
  // comparison of this menu.
  QCOMPARE(actions.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // QList indexes with qsizetype, while the expected vector uses size_t.
    QAction* a = actions[static_cast<qsizetype>(i)];
    const Item& e = expected[i];
    if (e.id == 0) {
      // The menu's object name is the failure message, which tells which menu held the wrong item.
      QVERIFY2(a->isSeparator(), qPrintable(menu->objectName()));
      continue;
    }
    if (e.id < 0) {  // a pop-up
      // A pop-up's own items are not looked at here; they are compared on their own through
      // MenuOf.
      QVERIFY(a->menu());
      QCOMPARE(a->text(), QString::fromUtf8(e.text));
      continue;
    }
    QCOMPARE(a->data().toInt(), e.id);
    // Each command's object name is derived from its id, for example 101 gives "cmd-101".
    QCOMPARE(a->objectName(), QStringLiteral("cmd-%1").arg(e.id));
    QCOMPARE(a->text(), QString::fromUtf8(e.text));
    QCOMPARE(a->isEnabled(), !e.grayed);
    QCOMPARE(a->isChecked(), e.checked);
  }
}

}  // namespace

// Every private slot except init and cleanup is a test function; init and cleanup run around each
// one, so every test starts from a newly built window and an empty dispatch list.
class MenuTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window = new QMainWindow;
    // Every id the menu bar dispatches is appended to dispatched through this callback, which is
    // how the tests see which commands ran and in what order.
    window->setMenuBar(BuildMenuBar(window, [this](int id) { dispatched.push_back(id); }));
    // Cleared after the build, so only dispatches made by the test itself are counted.
    dispatched.clear();
  }
  // setMenuBar hands the bar to the window, so deleting the window also frees the bar, its menus
  // and their actions.
  void cleanup() { delete window; }

  void topLevelMenusInOrder() {
    QStringList titles;
    // The titles keep their & mnemonic markers and follow the bar's order.
    for (QAction* a : window->menuBar()->actions()) titles << a->text();
    QCOMPARE(titles,
             (QStringList{"&File", "&Edit", "&View", "&Colors", "&Setup", "&Action", "&Tools", "&Window", "&Help"}));
  }

  // The Setup menu is left out here because its first seven items are pop-ups whose identity is
  // checked separately.
  void everyMenuHasItsItemsTextsAndStates() {
    CompareMenu(MenuOf(window, MenuKey::File), {{24330, "&Open...\tCtrl+O", false, false},
                                                {24334, "Save &as...\tCtrl+S", true, false},
                                                {100, "&Close\tCtrl+F4", true, false},
                                                {0, nullptr, false, false},
                                                {101, "&Write log", false, false},
                                                {102, "C&lear log", false, false},
                                                {0, nullptr, false, false},
                                                {103, "&Print...", true, false},
                                                {0, nullptr, false, false},
                                                {24340, "E&xit\tAlt+F4", false, false}});
    CompareMenu(MenuOf(window, MenuKey::Edit),
                {{110, "Cro&p\tShift+Del", true, false}, {24321, "&Copy\tCtrl+Ins", true, false}});
    CompareMenu(MenuOf(window, MenuKey::View), {{120, "&Normal\tCtrl+N", true, false},
                                                {121, "&Flip\tCtrl+F", true, false},
                                                {122, "&Mirror\tCtrl+M", true, false},
                                                {0, nullptr, false, false},
                                                {124, "&Redraw image", true, false},
                                                {126, "&Redraw all", false, false},
                                                {0, nullptr, false, false},
                                                {123, "&Draw dimensions", false, false},
                                                {125, "&Auto-resize", false, false},
                                                {127, "&Fit To Window", false, false},
                                                {128, "Mask fill &values", false, false}});
    CompareMenu(MenuOf(window, MenuKey::Colors), {{130, "&Load palette...\tCtrl+L", false, false},
                                                  {131, "&Write palette...", false, false},
                                                  {0, nullptr, false, false},
                                                  {134, "&Adjust RGB...", false, false},
                                                  {132, "&Edit palette...", false, false},
                                                  {133, "&Grey scale", false, false},
                                                  {136, "&Invert colors", false, false},
                                                  {135, "&Negative colors", false, false},
                                                  {0, nullptr, false, false},
                                                  {-1, "&Palettes", false, false}});
    // At build time the Pseudocolor, Latitude and Longitude lists each hold a single checked
    // "none" entry.
    CompareMenu(MenuOf(window, MenuKey::Pseudocolor), {{2000, "none", false, true}});
    CompareMenu(
        MenuOf(window, MenuKey::Magnification),
        {{1001, "0.5", false, false}, {1002, "1", false, true}, {1003, "2", false, false}, {1004, "3", false, false}});
    CompareMenu(MenuOf(window, MenuKey::RenderingStyle), {{150, "&As is in file", false, true},
                                                          {151, "Globe &Point", false, false},
                                                          {152, "Globe &Warp", false, false},
                                                          {153, "Globe &Smoothed", false, false},
                                                          {154, "Globe &Bilinear", false, false}});
    CompareMenu(MenuOf(window, MenuKey::Latitude), {{2100, "none", false, true}});
    CompareMenu(MenuOf(window, MenuKey::Longitude), {{2200, "none", false, true}});
    CompareMenu(
        MenuOf(window, MenuKey::ProjectionType),
        {{155, "&Azimuthal", false, false}, {156, "&Orthographic", false, false}, {157, "&Mollweide", false, false}});
    CompareMenu(MenuOf(window, MenuKey::ViewParameters),
                {{160, "&Coastlines", false, false}, {161, "&Fiducial lines", false, false}});
    CompareMenu(MenuOf(window, MenuKey::Action), {{185, "&Run\tCtrl+R", false, false}});
    CompareMenu(MenuOf(window, MenuKey::Tools), {{180, "&Histogram...\tCtrl+H", true, false}});
    CompareMenu(MenuOf(window, MenuKey::Window), {{24336, "&Tile\tShift+F4", true, false},
                                                  {24337, "&Cascade\tShift+F5", true, false},
                                                  {24335, "Arrange &Icons", true, false},
                                                  {24338, "C&lose All", true, false},
                                                  {0, nullptr, false, false},
                                                  {190, "&Play panel\tCtrl+P", false, false},
                                                  {191, "&Status log\tCtrl+D", false, false}});
    CompareMenu(MenuOf(window, MenuKey::Help), {{197, "&Contents\tShift+F1", false, false},
                                                {194, "&Search for Help On...", false, false},
                                                {198, "&Keyboard", false, false},
                                                {196, "&How to Use Help", false, false},
                                                {0, nullptr, false, false},
                                                {195, "&About ZEPH...", false, false}});
  }

  void setupPopupsSitAtTheirPositions() {
    // 12 items: seven pop-ups at 0 to 6, a separator at 7 and four commands at 8 to 11.
    const QList<QAction*> setup = MenuOf(window, MenuKey::Setup)->actions();
    QCOMPARE(setup.size(), 12);
    const std::pair<const char*, MenuKey> popups[] = {
        {"&Pseudocolor", MenuKey::Pseudocolor},
        {"&Magnification", MenuKey::Magnification},
        {"Rendering &Style", MenuKey::RenderingStyle},
        {"&Latitude", MenuKey::Latitude},
        {"&Longitude", MenuKey::Longitude},
        {"&Projection Type", MenuKey::ProjectionType},
        {"&View parameters", MenuKey::ViewParameters},
    };
    for (int i = 0; i < 7; ++i) {
      QCOMPARE(setup[i]->text(), QString::fromUtf8(popups[i].first));
      // This compares pointers, so each pop-up must be the very menu that MenuOf returns for its
      // key.
      QCOMPARE(setup[i]->menu(), MenuOf(window, popups[i].second));
    }
    QVERIFY(setup[7]->isSeparator());
    // The third field here is compared directly with isEnabled, so it means enabled, the opposite
    // sense to Item's grayed.
    const std::tuple<int, const char*, bool, bool> rest[] = {
        {170, "&Projection parameters...", true, false},
        {171, "&Map size...", true, false},
        {172, "&Range...", false, false},
        {173, "Use &default range", false, true},
    };
    for (int i = 0; i < 4; ++i) {
      QAction* a = setup[8 + i];
      QCOMPARE(a->data().toInt(), std::get<0>(rest[i]));
      QCOMPARE(a->text(), QString::fromUtf8(std::get<1>(rest[i])));
      QCOMPARE(a->isEnabled(), std::get<2>(rest[i]));
      QCOMPARE(a->isChecked(), std::get<3>(rest[i]));
    }
  }

  // Every action under the window that has a shortcut is gathered by key text. The table's ids,
  // the application-wide context and whether each action belongs to the window itself are then
  // checked row by row.
  void keysFireTheirCommands() {
    // The accelerator table: key, command, whether the command has a menu item.
    const std::tuple<const char*, int, bool> keys[] = {
        {"Ctrl+Ins", 24321, true}, {"Shift+Del", 110, true}, {"Shift+F1", 197, true}, {"Shift+F4", 24336, true},
        {"Shift+F5", 24337, true}, {"Ctrl+D", 191, true},    {"Ctrl+F", 121, true},   {"Ctrl+G", 175, false},
        {"Ctrl+H", 180, true},     {"Ctrl+I", 200, false},   {"Ctrl+L", 130, true},   {"Ctrl+M", 122, true},
        {"Ctrl+N", 120, true},     {"Ctrl+O", 24330, true},  {"Ctrl+P", 190, true},   {"Ctrl+R", 185, true},
        {"Ctrl+S", 24334, true},   {"Ctrl+W", 176, false},   {"PgDown", 186, false},  {"PgUp", 187, false},
    };
    std::map<QString, int> byKey;
    for (QAction* a : window->findChildren<QAction*>()) {
      // PortableText produces the "Ctrl+O" form, which matches the table's strings.
      if (!a->shortcut().isEmpty()) byKey[a->shortcut().toString(QKeySequence::PortableText)] = a->data().toInt();
    }
    // An extra shortcut makes the map larger. Two actions sharing one key fall into a single entry
    // and make it smaller. Either case fails here.
    QCOMPARE(byKey.size(), std::size(keys));
    for (const auto& [key, id, inMenu] : keys) {
      // operator[] inserts 0 for a missing key, so a key with no action fails as a mismatch
      // against its id.
      QCOMPARE(byKey[QString::fromLatin1(key)], id);
      QAction* a = CommandAction(window, id);
      QVERIFY(a);
      QCOMPARE(a->shortcutContext(), Qt::ApplicationShortcut);
      // Commands without a menu item belong to the window itself, so their keys work.
      QCOMPARE(window->actions().contains(a), !inMenu);
    }
  }

  // Triggering goes straight to the dispatch callback. Afterwards the marks are checked to show
  // that a trigger by itself does not move the check mark.
  void aCommandReachesTheDispatchByIdAndKeepsItsMark() {
    QAction* warp = CommandAction(window, CM_STYLE_GLOBE_WARP);
    QAction* asIs = CommandAction(window, CM_STYLE_AS_IS);
    warp->trigger();
    asIs->trigger();
    CommandAction(window, CM_RUN)->trigger();
    // 152, 150 and 185 are the ids the menu table gives Globe Warp, As is in file and Run.
    QCOMPARE(dispatched, (std::vector<int>{152, 150, 185}));
    // Marks follow the program's state, not the click.
    QVERIFY(!warp->isChecked());
    // As is in file was checked at build time and is still checked after Globe Warp was triggered.
    QVERIFY(asIs->isChecked());
    // A grayed command does nothing.
    CommandAction(window, CM_CROP)->trigger();
    // QAction::trigger does nothing on a disabled action, so Crop, grayed at build, adds no entry;
    // 3u matches the size_t of size().
    QCOMPARE(dispatched.size(), 3u);
  }

  void keyPressDispatchesOnlyEnabledCommands() {
    // Shortcuts only fire in an active window, so the test waits for activation before sending
    // keys.
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete, Qt::ShiftModifier);  // Crop: grayed
    CommandAction(window, CM_CROP)->setEnabled(true);
    // After Crop is enabled, the same Shift+Del now reaches the dispatch, which gives the second
    // expected id.
    QTest::keyClick(window, Qt::Key_Delete, Qt::ShiftModifier);
    // Tab, Backspace and Enter share character codes with Ctrl+I, Ctrl+H and Ctrl+M; they
    // fire nothing.
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_Return);
    // Only Ctrl+R and the second Shift+Del dispatched; the grayed press and the three plain keys
    // added nothing.
    QCOMPARE(dispatched, (std::vector<int>{CM_RUN, CM_CROP}));
  }

  // Positions are collected per parent menu, sorted and compared with 0, 1, 2 and so on. For
  // example {0, 2, 1} passes and {0, 1, 1} fails at index 2, which catches both gaps and duplicate
  // positions.
  void tableRowsAreConsistent() {
    // Each menu's positions run 0, 1, 2 ... and every command id is unique.
    std::map<int, std::vector<int>> positions;
    std::map<int, int> ids;
    for (const MenuRow& row : MenuTable()) {
      positions[static_cast<int>(row.parent)].push_back(row.position);
      // Only command rows are counted. A second row with the same id raises the count to 2 and
      // fails.
      if (row.kind == MenuRowKind::Command) QCOMPARE(++ids[row.id], 1);
    }
    for (auto& [parent, list] : positions) {
      std::sort(list.begin(), list.end());
      for (std::size_t i = 0; i < list.size(); ++i) QCOMPARE(list[i], static_cast<int>(i));
    }
    // The state is a bit set, so the flags are OR-ed and cast to match the field's unsigned type.
    QCOMPARE(FindCommandRow(CM_USE_DEFAULT_RANGE)->state, unsigned(MENU_GRAYED | MENU_CHECKED | MENU_CHECKABLE));
    // An id that no row carries gives a null row pointer.
    QVERIFY(FindCommandRow(12345) == nullptr);
  }

 private:
  // Created in init and deleted in cleanup for each test.
  QMainWindow* window = nullptr;
  std::vector<int> dispatched;
};

// QTEST_MAIN supplies main(). Including the .moc file is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(MenuTest)
#include "menu_test.moc"
