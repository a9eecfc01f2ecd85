#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "batch/batch_report.h"
#include "book/book_entry.h"
#include "session/commands.h"
#include "slow_scheduler.h"
#include "text/cp932.h"
#include "ui/book_editor.h"
#include "ui/main_window.h"
#include "ui_support.h"

using namespace pomeki;
using namespace std::string_literals;
using pomeki::uitest::child;
using pomeki::uitest::writeFile;

namespace {

QByteArray cp932(std::u32string_view text) {
  return QByteArray::fromStdString(*text::encodeCp932(text));
}

// What pomeki-print reports on standard error for a check of the file with the options.
QString batchCheck(const QString& folder, QStringList arguments) {
  arguments.prepend(QStringLiteral("--check"));
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral(POMEKI_PRINT), arguments);
  if (!process.waitForFinished(60000)) return QStringLiteral("(did not finish)");
  return QString::fromUtf8(process.readAllStandardError());
}

}  // namespace

// The window and pomeki-print run one print plan: the same file with the same values gives the
// same decision for every addressee, whichever front end prints it.
class FrontEndsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  QString file(const QString& name) const { return folder_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(uitest::startInFolder(folder_));
    // 1 fine, 2 too many fields, 3 a byte CP932 does not have, 4 empty, 5 a long address at the
    // smallest size, 6 fine, 7 full-width commas alone, 8 a postcode short of a digit, 9 a
    // postcode without its hyphen.
    QByteArray book = cp932(
        U"氏名,連名,郵便番号,住所1,住所2\r\n"
        U"差出,,100-0001,東京都千代田区1-1,\r\n"
        U"甲,,100-0001,東京都,\r\n"
        U"乙,,100-0001,東京都,a,b,c\r\n");
    book += cp932(U"丙,,100-0001,東京") + QByteArray("\x85\x40") + cp932(U",\r\n");
    book += cp932(
        U",,,,\r\n"
        U"戊,,100-0001,東京都千代田区丸の内一丁目九番二号グラントウキョウサウスタワー,\r\n"
        U"己,,100-0001,東京都,\r\n"
        U"，，，，\r\n"
        U"庚,,100-001,東京都,\r\n"
        U"辛,,1000001,東京都,\r\n");
    writeFile(file(QStringLiteral("book.csv")), book);
    writeFile(file(QStringLiteral("sender.csv")),
              cp932(U"h\r\ns,,1,a,b,c,d\r\n一,,100-0001,東京都,\r\n二,,100-0001,東京都,\r\n"));
    // A converted address book: its entries are contacts, not the file's lines.
    writeFile(
        file(QStringLiteral("contacts.csv")),
        QByteArray("First Name,Last Name,Address 1 - Street,Address 1 - City,"
                   "Address 1 - Region,Address 1 - Postal Code\r\n") +
            QByteArray(
                "\xe4\xb8\x80\xe9\x83\x8e,\xe9\x88\xb4\xe6\x9c\xa8,\xe4\xb8\xad\xe7\x94\xba,"
                "\xe6\xa8\xaa\xe6\xb5\x9c,\xe7\xa5\x9e\xe5\xa5\x88\xe5\xb7\x9d,2310001\r\n") +
            QByteArray("\xe8\x8a\xb1\xe5\xad\x90,\xe4\xbd\x90\xe8\x97\xa4,\xe6\x9c\xac\xe7\x94\xba,"
                       "\xe4\xbb\x99\xe5\x8f\xb0,\xe5\xae\xae\xe5\x9f\x8e,9800001\r\n"));
  }

  void theWindowAndTheBatchDecideAlike_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QStringList>("options");  // pomeki-print's; the window is set alike
    QTest::newRow("refused, unreadable, empty and small")
        << QStringLiteral("book.csv") << QStringList{};
    QTest::newRow("every card right of the postcard")
        << QStringLiteral("book.csv") << QStringList{QStringLiteral("--right=150")};
    QTest::newRow("every card above the postcard")
        << uitest::exampleFile() << QStringList{QStringLiteral("--down=-200")};
    QTest::newRow("a font without the kanji")
        << QStringLiteral("book.csv") << QStringList{QStringLiteral("--font=DejaVu Sans")};
    QTest::newRow("no sender, no conversion")
        << uitest::exampleFile()
        << QStringList{QStringLiteral("--sender=off"), QStringLiteral("--convert=off")};
    QTest::newRow("a refused sender") << QStringLiteral("sender.csv") << QStringList{};
    QTest::newRow("a converted address book")
        << QStringLiteral("contacts.csv") << QStringList{QStringLiteral("--right=-3")};
  }

  void theWindowAndTheBatchDecideAlike() {
    QFETCH(QString, book);
    QFETCH(QStringList, options);
    const QString path = QDir::isAbsolutePath(book) ? book : file(book);

    ui::Form1 window;
    window.openFile(path);
    window.destination().pdfFile = file(QStringLiteral("window.pdf"));
    for (const QString& option : options) {
      const QString value = option.section(QLatin1Char('='), 1);
      if (option.startsWith(QStringLiteral("--right")))
        child<QLineEdit>(&window, "Text2")->setText(value);
      if (option.startsWith(QStringLiteral("--down")))
        child<QLineEdit>(&window, "Text3")->setText(value);
      if (option.startsWith(QStringLiteral("--font")))
        child<QLineEdit>(&window, "Text1")->setText(value);
      if (option == QStringLiteral("--sender=off"))
        child<QRadioButton>(&window, "Option2")->click();
      if (option == QStringLiteral("--convert=off"))
        child<QRadioButton>(&window, "Option4")->click();
    }
    child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("1"));
    const card::PrintPlan plan = card::printRange(window);
    QVERIFY(!plan.decisions.empty());

    const QString batch = batchCheck(folder_.path(), options + QStringList{path});

    // The batch writes an imported book's notes first; its report of the cards follows.
    const QString windowReport =
        QString::fromStdString(batch::reportText(plan, true, batch::Output::Delivered));
    QVERIFY2(batch.endsWith(windowReport), qPrintable(QStringLiteral("window:\n") + windowReport +
                                                      QStringLiteral("batch:\n") + batch));
    if (book == QStringLiteral("book.csv") && options.isEmpty()) {
      // The window names the same cards in its message.
      const QString said = child<QLabel>(&window, "Label4")->text();
      QVERIFY2(
          said.contains(QStringLiteral("空の行のため印刷しなかった宛名: 4, 7")) &&
              said.endsWith(QStringLiteral("の形でないまま印刷した宛名: 8\n"
                                           "5: 郵便番号 100-0001 は東京都千代田区千代田の番号で、"
                                           "住所（東京都千代田区丸の内一丁…）と合いません。"
                                           "住所からは 100-0005")),
          qPrintable(said));
      QVERIFY2(batch.contains(QStringLiteral("8: 郵便番号が「123-4567」の形ではありません")),
               qPrintable(batch));
      // The postal data, the table built with the program, puts 丸の内一丁目 at 100-0005.
      QVERIFY2(
          batch.contains(QStringLiteral("\n5: 郵便番号 100-0001 は東京都千代田区千代田の番号で")),
          qPrintable(batch));
    }
  }

  // The main window, the book editor and pomeki-print print one book alike: the same cards, the
  // same news of the job (its id aside) and the same marks, on a good queue, a failing one, one
  // that holds the job and a scheduler that stops answering once it has the document.
  void theThreeFrontEndsPrintABookAlike_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("output");  // batch::Output
    QTest::addColumn<int>("status");  // pomeki-print's exit status
    QTest::addColumn<QString>("news");
    QTest::addColumn<bool>("marked");
    QTest::newRow("a good queue") << QStringLiteral("PomekiPDF") << false
                                  << static_cast<int>(batch::Output::Delivered) << 0 << QString()
                                  << true;
    QTest::newRow("a failing queue")
        << QStringLiteral("PomekiFails") << false << static_cast<int>(batch::Output::Failed) << 3
        << QStringLiteral("は中止されました") << false;
    QTest::newRow("a held job") << QStringLiteral("PomekiHeld") << false
                                << static_cast<int>(batch::Output::Waiting) << 4
                                << QStringLiteral("は保留されています") << false;
    QTest::newRow("a scheduler silent after the upload")
        << QStringLiteral("PomekiPDF") << true << static_cast<int>(batch::Output::MayStillPrint)
        << 4 << QStringLiteral("は印刷される場合があります") << false;
  }

  void theThreeFrontEndsPrintABookAlike() {
    QFETCH(QString, queue);
    QFETCH(bool, silent);
    QFETCH(int, output);
    QFETCH(int, status);
    QFETCH(QString, news);
    QFETCH(bool, marked);
    const QString year = QString::number(address::cardYearToday());
    const QString path = file(QStringLiteral("three.csv"));
    const QByteArray before =
        "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
        "1,差出人,小松原,誠,184-0013,東京都,小金井市,前原町3-12-7\r\n"
        "2,,山田,太郎,100-0005,東京都,千代田区,丸の内1-1\r\n"
        "3,,鈴木,花子,530-0001,大阪府,大阪市北区,梅田1-1\r\n";
    // Each front end its own scheduler that goes silent after the document, when one does.
    struct Scheduler {
      std::optional<uitest::SlowScheduler> slow;
      std::optional<uitest::ServerSwitch> through;
      explicit Scheduler(bool silent) {
        if (!silent) return;
        slow.emplace(uitest::SlowScheduler::Mode::SilentAfterDocument, 600000);
        through.emplace(slow->socket());
      }
    };
    // The line that tells of the job, its id taken out; empty when none does.
    const auto newsIn = [](const QString& text) {
      for (QString line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QStringLiteral("のジョブ "))) continue;
        return line.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("N"));
      }
      return QString();
    };
    const auto expectMarks = [&](const char* frontEnd) {
      const QByteArray now = uitest::bytesOf(path);
      QVERIFY2(marked ? now.contains(year.toUtf8() + "送") : now == before, frontEnd);
    };

    // Once a front end handed the job over: the sent line, then the marks on a good queue or the
    // news of the job on another, which `jobNews` takes without its id.
    const auto awaitTheJob = [&](ui::Form1& window, QString& jobNews, const char* frontEnd) {
      auto* label = child<QLabel>(&window, "Label4");
      QVERIFY2(label->text().contains(QStringLiteral("2枚を %1 に送りました").arg(queue)),
               qPrintable(label->text()));
      if (marked) {
        QTRY_VERIFY_WITH_TIMEOUT(uitest::bytesOf(path) != before, 30000);
      } else {
        QTRY_VERIFY_WITH_TIMEOUT(label->text().contains(news), 30000);
      }
      jobNews = newsIn(label->text());
      expectMarks(frontEnd);
    };

    const std::string realServer = cupsServer();  // asked whatever scheduler a front end uses
    const std::vector<int> jobsBefore =
        uitest::jobIdsOf(realServer, queue.toUtf8().constData(), "年賀状宛名 three.csv");

    // The main window: every addressee of the list.
    writeFile(path, before);
    QString windowNews;
    {
      const Scheduler scheduler(silent);
      ui::Form1 window;
      window.openFile(path);
      window.destination().queue = queue;
      uitest::Answerer yes(QMessageBox::Yes);
      child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("1"));
      QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
      awaitTheJob(window, windowNews, "the main window");
      if (QTest::currentTestFailed()) return;
    }

    // The book editor: all of the book.
    writeFile(path, before);
    QString editorNews;
    {
      const Scheduler scheduler(silent);
      ui::Form1 window;
      window.openFile(path);
      window.destination().queue = queue;
      ui::BookEditor* editor = window.bookEditor();
      QVERIFY(editor != nullptr);
      uitest::Answerer yes(QMessageBox::Yes);
      child<QPushButton>(editor, "printAll")->click();
      awaitTheJob(window, editorNews, "the editor");
      if (QTest::currentTestFailed()) return;
      QCOMPARE(yes.asked.first(),
               QStringLiteral("2枚を %1 に印刷します。よろしいですか？").arg(queue));
      editor->close();
    }

    // pomeki-print.
    writeFile(path, before);
    const Scheduler scheduler(silent);
    QProcess batchRun;
    batchRun.setWorkingDirectory(folder_.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (silent) {
      environment.insert(QStringLiteral("CUPS_SERVER"),
                         QString::fromLocal8Bit(scheduler.slow->socket()));
    }
    batchRun.setProcessEnvironment(environment);
    batchRun.start(QStringLiteral(POMEKI_PRINT),
                   {QStringLiteral("--printer"), queue, QStringLiteral("--mark-sent"), year, path});
    QVERIFY(batchRun.waitForFinished(120000));
    const QString said = QString::fromUtf8(batchRun.readAllStandardError());
    QCOMPARE(batchRun.exitCode(), status);
    expectMarks("pomeki-print");

    // The same cards and the same news.
    card::PrintPlan both;  // addressees 1 and 2 printed
    for (const std::size_t number : {1, 2}) {
      card::Decision printed;
      printed.number = number;
      both.decisions.push_back(printed);
    }
    const QString report =
        QString::fromStdString(batch::reportText(both, false, static_cast<batch::Output>(output)));
    QVERIFY2(said.contains(report), qPrintable(said + QStringLiteral("\n---\n") + report));
    QCOMPARE(editorNews, windowNews);
    QCOMPARE(newsIn(said), windowNews);
    if (!news.isEmpty()) QVERIFY2(windowNews.contains(news), qPrintable(windowNews));
    // Each front end's job is named after the book; what the queue holds is taken back.
    const std::vector<int> jobs =
        uitest::jobIdsOf(realServer, queue.toUtf8().constData(), "年賀状宛名 three.csv");
    QVERIFY(jobs.size() >= 3);
    if (queue == QStringLiteral("PomekiHeld")) {
      const std::vector<int> held = uitest::newJobs(jobsBefore, jobs);
      QCOMPARE(held.size(), std::size_t{3});
      for (const int job : held) QVERIFY(print::cups::cancelJob("PomekiHeld", job));
    }
  }

  // What the postal data says of a card's postcode, in pomeki-print's report and in the
  // window's message after the card is printed alike: the address is read as typed, although
  // the cards convert its numbers and long vowel marks (the default).
  void postcodeWarningsReadTheAddressAsTyped() {
    struct Case {
      const char32_t* postcode;
      const char32_t* address1;
      const char32_t* address2;
      const char32_t* warning;
    };
    const Case cases[] = {
        {U"003-0030", U"北海道札幌市白石区流通センター3-1", U"", U""},
        {U"001-0010", U"北海道札幌市北区北10条西3-1", U"", U""},
        {U"001-0010", U"北海道札幌市北区北１０条西３丁目１", U"", U""},
        {U"105-6011", U"東京都港区虎ノ門城山トラストタワー11階", U"", U""},
        {U"105-6011", U"東京都港区虎ノ門4-3-1", U"城山トラストタワー11F", U""},
        {U"100-0001", U"東京都千代田区", U"千代田1-1", U""},
        {U"530-8201", U"大阪府大阪市北区中之島1-3-20", U"", U""},
        {U"001-0930", U"北海道札幌市北区新川五条3丁目", U"",
         U"郵便番号 001-0930 は北海道札幌市北区新川の番号で、住所（北海道札幌市北区新川五条…）と合"
         U"いません。住所からは 001-0925"},
        {U"100-0000", U"東京都千代田区千代田1-1", U"",
         U"郵便番号 100-0000 は東京都千代田区の、町域の載っていない住所の番号です。住所（東京都千代"
         U"田区千代田1-…）の町域には番号があります。住所からは 100-0001"},
        {U"530-8201", U"大阪府大阪市北区梅田1-1-3", U"",
         U"郵便番号 530-8201 は大阪市役所（大阪府大阪市北区中之島１−３−２０）だけの番号で、"
         U"住所（大阪府大阪市北区梅田1-…）と合いません。住所からは 530-0001"},
        {U"100-0001", U"北海道札幌市中央区大通西8-2", U"",
         U"郵便番号 100-0001 "
         U"は東京都千代田区千代田の番号で、住所（北海道札幌市中央区大通西…）と合い"
         U"ません。住所からは 060-0042、064-0820 のどれか（郵便番号のデータからは決まりません）"},
        {U"999-9999", U"東京都千代田区千代田1-1", U"",
         U"郵便番号 999-9999 はありません。住所からは 100-0001"},
        {U"100-0001", U"どこでもない市1-1", U"",
         U"郵便番号 100-0001 "
         U"は東京都千代田区千代田の番号です。住所（どこでもない市1-1）の市区町村か"
         U"町域が郵便番号のデータにないため、合うかどうか確かめられません"},
    };
    std::u32string book =
        U"氏名,連名,郵便番号,住所1,住所2\r\n差出,,100-0001,東京都千代田区1-1,\r\n";
    for (const Case& c : cases) {
      book += U"宛,,"s + c.postcode + U"," + c.address1 + U"," + c.address2 + U"\r\n";
    }
    const QString path = file(QStringLiteral("postcodes.csv"));
    writeFile(path, cp932(book));

    const QString batch = batchCheck(folder_.path(), {path});
    ui::Form1 window;
    window.openFile(path);
    window.destination().pdfFile = file(QStringLiteral("postcodes.pdf"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const QString warning = QString::fromStdU32String(cases[i].warning);
      const QString number = QString::number(i + 1) + QStringLiteral(": ");
      const QString line = QStringLiteral("\n") + number + warning + QStringLiteral("\n");
      QVERIFY2(
          warning.isEmpty() ? !batch.contains(QStringLiteral("\n") + number) : batch.contains(line),
          qPrintable(number + warning + QStringLiteral("\nbatch:\n") + batch));

      // The next addressee, as the user steps to it.
      if (i > 0) QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
      QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), static_cast<int>(2 + i));
      QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
      const QString said = child<QLabel>(&window, "Label4")->text();
      QVERIFY2(
          warning.isEmpty() ? !said.contains(QStringLiteral("郵便番号")) : said.endsWith(warning),
          qPrintable(number + warning + QStringLiteral("\nwindow: ") + said));
    }
  }
};

QTEST_MAIN(FrontEndsTest)
#include "front_ends_test.moc"
