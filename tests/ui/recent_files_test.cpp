#include "ui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace pomeki;

// The list of recent files in the desktop's per-user settings and the menu that shows it.
class RecentFilesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    QVERIFY(QDir::setCurrent(folder_.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.filePath("config"));
    QCoreApplication::setOrganizationName(QStringLiteral("PomekiTest"));
  }

  void keepsTheLastFiveNewestFirstOnceEach() {
    QMenu menu;
    auto* recent = new ui::RecentFiles(&menu);
    QVERIFY(recent->files().isEmpty());
    QVERIFY(!menu.isEnabled());

    // Relative names are kept as absolute paths, so the same file never shows twice.
    for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv", "e.csv", "f.csv", "g.csv"}) {
      recent->add(QString::fromLatin1(name));
    }
    recent->add(QDir::current().filePath(QStringLiteral("d.csv")));
    recent->add(QStringLiteral("./g.csv"));

    QStringList expected;
    for (const char* name : {"g.csv", "d.csv", "f.csv", "e.csv", "c.csv"}) {
      expected << QDir::current().filePath(QString::fromLatin1(name));
    }
    QCOMPARE(recent->files(), expected);
    // Another window, as after a restart, reads the same list.
    QMenu other;
    QCOMPARE(ui::RecentFiles(&other).files(), expected);

    QVERIFY(menu.isEnabled());
    const QList<QAction*> items = menu.actions();
    QCOMPARE(items.size(), ui::RecentFiles::kKept);
    QCOMPARE(items[1]->text(), QStringLiteral("&2 d.csv"));
    QCOMPARE(items[1]->toolTip(), expected[1]);
    QString chosen;
    recent->onChosen = [&chosen](const QString& path) { chosen = path; };
    items[4]->trigger();
    QCOMPARE(chosen, expected[4]);
  }
};

QTEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
