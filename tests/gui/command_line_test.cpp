// zeph's command line: a file to open, --help, --version and what is refused.
#include <QtTest>

#include "gui/command_line.h"

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parses() {
    using A = CommandLine::Action;
    struct Row {
      std::vector<std::string> args;
      A action;
      std::string file;
    };
    const Row rows[] = {
        {{}, A::Run, ""},
        {{"coads.hvx"}, A::Run, "coads.hvx"},
        {{"--help"}, A::Help, ""},
        {{"-h", "coads.hvx"}, A::Help, ""},
        {{"coads.hvx", "--bad", "--version"}, A::Version, ""},
        {{"--bad"}, A::Error, ""},
        {{"a.hvx", "b.hvx"}, A::Error, ""},
        {{"-"}, A::Run, "-"},
        {{"c.hvx", "--var", "SST", "--style", "warp", "--lat", "LAT", "--lon", "LON", "--record", "3"},
         A::Run,
         "c.hvx"},
        {{"--var", "SST", "c.hvx"}, A::Run, "c.hvx"},
        {{"--var", "SST"}, A::Error, ""},              // nothing to show it of
        {{"c.hvx", "--style", "warp"}, A::Error, ""},  // no variable
        {{"c.hvx", "--var"}, A::Error, ""},            // no value
        {{"c.hvx", "--var", "SST", "--style", "globe"}, A::Error, ""},
        {{"c.hvx", "--var", "SST", "--record", "0"}, A::Error, ""},
        {{"c.hvx", "--var", "SST", "--record", "2x"}, A::Error, ""},
    };
    for (const Row& row : rows) {
      const CommandLine line = ParseCommandLine(row.args);
      QCOMPARE(line.action, row.action);
      if (row.action == A::Run) QCOMPARE(line.file, row.file);
      QCOMPARE(line.error.empty(), row.action != A::Error);
    }
    const CommandLine full = ParseCommandLine(rows[8].args);
    QVERIFY(full.runAtStart);
    QCOMPARE(full.choices.variable, std::string("SST"));
    QCOMPARE(full.choices.style, std::string("warp"));
    QCOMPARE(full.choices.latitude, std::string("LAT"));
    QCOMPARE(full.choices.longitude, std::string("LON"));
    QCOMPARE(full.choices.record, 3L);
    QVERIFY(!ParseCommandLine({"c.hvx"}).runAtStart);
    QVERIFY(UsageText().starts_with("usage: zeph [FILE [--var NAME"));
    QVERIFY(VersionText().starts_with("zeph "));
  }

  // --style is held back from the toolkit, which would take it for its widget style, and put
  // back after the rest; the toolkit's own single-dash -style stays its own.
  void styleIsHeldBackFromTheToolkit() {
    struct Row {
      std::vector<std::string> args, rest, taken;
    };
    const Row rows[] = {
        {{"c.hvx", "--var", "SST", "--style", "warp", "--lat", "LAT"},
         {"c.hvx", "--var", "SST", "--lat", "LAT"},
         {"--style", "warp"}},
        {{"c.hvx", "--style=warp"}, {"c.hvx"}, {"--style=warp"}},
        {{"c.hvx", "-style", "fusion"}, {"c.hvx", "-style", "fusion"}, {}},
        {{"c.hvx", "--var", "SST", "--style"}, {"c.hvx", "--var", "SST"}, {"--style"}},
    };
    for (const Row& row : rows) {
      std::vector<std::string> args = row.args;
      const std::vector<std::string> taken = TakeOptionsTheToolkitWouldTake(args);
      QCOMPARE(args, row.rest);
      QCOMPARE(taken, row.taken);
    }
    // Put back, the choice is there; a held-back option without its value is still refused.
    std::vector<std::string> args = rows[0].args;
    const std::vector<std::string> taken = TakeOptionsTheToolkitWouldTake(args);
    args.insert(args.end(), taken.begin(), taken.end());
    QCOMPARE(ParseCommandLine(args).choices.style, std::string("warp"));
    QCOMPARE(ParseCommandLine({"c.hvx", "--var", "SST", "--style"}).action, CommandLine::Action::Error);
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
