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
    };
    for (const Row& row : rows) {
      const CommandLine line = ParseCommandLine(row.args);
      QCOMPARE(line.action, row.action);
      if (row.action == A::Run) QCOMPARE(line.file, row.file);
      QCOMPARE(line.error.empty(), row.action != A::Error);
    }
    QVERIFY(UsageText().starts_with("usage: zeph [FILE.hvx]\n"));
    QVERIFY(VersionText().starts_with("zeph "));
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
