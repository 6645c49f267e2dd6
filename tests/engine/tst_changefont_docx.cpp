#include "DocxFixture.h"
#include "ScriptedDialogs.h"
#include "core/JobSettings.h"
#include "engine/ChangeFont.h"
#include "engine/docx/automation/NativeAutomation.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using testsupport::DocxFixture;
using testsupport::RunFormat;

namespace {

const QString kTimes = QStringLiteral("Times New Roman");
const QString kCourier = QStringLiteral("Courier New");

// Body sizes 10, 11 and 12 pt, a text box at 11 pt, a header and a footer.
DocxFixture sampleDocument(const QString& settings = {})
{
    DocxFixture fixture;
    fixture.body = testsupport::paragraph("ten", kTimes, 20) + testsupport::paragraph("eleven", kTimes, 22) +
                   testsupport::paragraph("twelve", kTimes, 24) + testsupport::textBox("boxed", kCourier, 22);
    fixture.header = testsupport::paragraph("head", kTimes, 22);
    fixture.footer = testsupport::paragraph("foot", kTimes, 24);
    fixture.settings = settings;
    return fixture;
}

core::JobSettings jobSettings(core::SizeMode mode)
{
    core::JobSettings s;
    s.sizeMode = mode;
    s.fontName = QStringLiteral("Arial");
    s.fontSize = QStringLiteral("16");
    s.fontColor = 0x0000FF; // red as 0x00BBGGRR
    s.sizeConditions = {QStringLiteral("If font is 11, make it 12"), QStringLiteral("If font is 12, make it 14")};
    return s;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestChangeFontDocx : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init();
    void fixedMode_data();
    void fixedMode();
    void conditionsChain_data();
    void conditionsChain();
    void unreadableSearchSize_keepsEverySize_data();
    void unreadableSearchSize_keepsEverySize();
    void protectedDocument_data();
    void protectedDocument();

private:
    QString writeSample(const DocxFixture& fixture);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
};

void TestChangeFontDocx::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir("out"));
    m_source = m_dir->filePath("a.docx");
}

QString TestChangeFontDocx::writeSample(const DocxFixture& fixture)
{
    QString error;
    if (!fixture.write(m_source, &error)) {
        return error;
    }
    return {};
}

void TestChangeFontDocx::fixedMode_data()
{
    QTest::addColumn<bool>("partsOn");
    QTest::addColumn<RunFormat>("bodyAndHeaders");

    const RunFormat fixed{"Arial", 32, "FF0000"};
    QTest::newRow("every part on: body, header and footer take the fixed font") << true << fixed;
    QTest::newRow("every part off: saved to the target all the same") << false << RunFormat();
}

void TestChangeFontDocx::fixedMode()
{
    QFETCH(bool, partsOn);
    QFETCH(RunFormat, bodyAndHeaders);
    QCOMPARE(writeSample(sampleDocument()), QString());
    const QByteArray before = contents(m_source);
    core::JobSettings settings = jobSettings(core::SizeMode::Fixed);
    settings.changeBody = settings.changeHeader = settings.changeFooter = partsOn;
    const QString target = m_dir->filePath("out/a.docx");
    docx::NativeAutomation automation;
    testsupport::ScriptedDialogs dialogs;

    engine::ChangeFont(automation, dialogs, settings, m_source, target);

    QCOMPARE(dialogs.messages(), QStringList());
    QVERIFY(QFile::exists(target));
    QCOMPARE(contents(m_source), before);
    auto expect = [&](const RunFormat& changed, const RunFormat& unchanged) { return partsOn ? changed : unchanged; };
    const auto body = testsupport::runFormats(target, "word/document.xml");
    QCOMPARE(body.value("ten"), expect(bodyAndHeaders, {kTimes, 20, ""}));
    QCOMPARE(body.value("eleven"), expect(bodyAndHeaders, {kTimes, 22, ""}));
    // Fixed mode never reaches into text boxes.
    QCOMPARE(body.value("boxed"), (RunFormat{kCourier, 22, ""}));
    QCOMPARE(testsupport::runFormats(target, "word/header1.xml").value("head"),
             expect(bodyAndHeaders, {kTimes, 22, ""}));
    QCOMPARE(testsupport::runFormats(target, "word/footer1.xml").value("foot"),
             expect(bodyAndHeaders, {kTimes, 24, ""}));
}

void TestChangeFontDocx::unreadableSearchSize_keepsEverySize_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("unit typed after the size") << "If font is 11pt, make it 16";
    QTest::newRow("a word for the size") << "If font is eleven, make it 16";
}

// Without its search size a replace block would give every run the replacement size; the
// block is skipped, so every size stays and the name still changes elsewhere.
void TestChangeFontDocx::unreadableSearchSize_keepsEverySize()
{
    QFETCH(QString, condition);
    QCOMPARE(writeSample(sampleDocument()), QString());
    core::JobSettings settings = jobSettings(core::SizeMode::Conditional);
    settings.sizeConditions = {condition};
    settings.changeFontColor = false;
    docx::NativeAutomation automation;
    testsupport::ScriptedDialogs dialogs;

    const engine::PassResult result = engine::ChangeFont(automation, dialogs, settings, m_source, m_source);

    QList<int> steps;
    for (const core::StepFailure& failure : result.failures) {
        steps << failure.step;
    }
    // The search size of the body, the text box, the header and the footer.
    QCOMPARE(steps, (QList<int>{210, 262, 316, 370}));
    QCOMPARE(result.fate, engine::PassResult::Fate::Saved);
    const auto body = testsupport::runFormats(m_source, "word/document.xml");
    QCOMPARE(body.value("ten").halfPoints, 20);
    QCOMPARE(body.value("eleven").halfPoints, 22);
    QCOMPARE(testsupport::runFormats(m_source, "word/footer1.xml").value("foot").halfPoints, 24);
}

void TestChangeFontDocx::conditionsChain_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("saved in place") << true;
    QTest::newRow("saved to a folder") << false;
}

void TestChangeFontDocx::conditionsChain()
{
    QFETCH(bool, inPlace);
    QCOMPARE(writeSample(sampleDocument()), QString());
    const QByteArray before = contents(m_source);
    core::JobSettings settings = jobSettings(core::SizeMode::Conditional);
    settings.changeHeader = settings.changeFooter = false;
    settings.changeFontColor = false;
    const QString target = inPlace ? m_source : m_dir->filePath("out/a.docx");
    docx::NativeAutomation automation;
    testsupport::ScriptedDialogs dialogs;

    engine::ChangeFont(automation, dialogs, settings, m_source, target);

    QCOMPARE(dialogs.messages(), QStringList());
    // 11 -> 12 by the first condition, then 12 -> 14 by the second; 10 matches neither.
    const auto body = testsupport::runFormats(target, "word/document.xml");
    QCOMPARE(body.value("ten"), (RunFormat{kTimes, 20, ""}));
    QCOMPARE(body.value("eleven"), (RunFormat{"Arial", 28, ""}));
    QCOMPARE(body.value("twelve"), (RunFormat{"Arial", 28, ""}));
    QCOMPARE(body.value("boxed"), (RunFormat{"Arial", 28, ""}));
    QCOMPARE(testsupport::runFormats(target, "word/header1.xml").value("head"), (RunFormat{kTimes, 22, ""}));
    if (!inPlace) {
        QCOMPARE(contents(m_source), before);
    }
}

void TestChangeFontDocx::protectedDocument_data()
{
    QTest::addColumn<QString>("protection");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("processed");

    const QString withPassword =
        R"(<w:documentProtection w:edit="readOnly" w:enforcement="1" w:cryptProviderType="rsaAES" )"
        R"(w:cryptAlgorithmClass="hash" w:cryptAlgorithmType="typeAny" w:cryptAlgorithmSid="14" )"
        R"(w:cryptSpinCount="100000" w:hash="fz3l1yzWxNQ9dLY1qN5N0Nsw0kMk7fHzC4mMmK7b6Rz/EF1nz8Y1V8OqPSR4JxYh1XzAjZ08DZ6aG8QeT3jH9g==" )"
        R"(w:salt="Kj0y2M0mRVPuQ6MHrmDrkA=="/>)";
    const QString withoutPassword = R"(<w:documentProtection w:edit="readOnly" w:enforcement="1"/>)";
    QTest::newRow("password, to a folder: nothing written") << withPassword << false << false;
    QTest::newRow("password, in place: source untouched") << withPassword << true << false;
    QTest::newRow("no password: processed, result protected as the source") << withoutPassword << false << true;
}

void TestChangeFontDocx::protectedDocument()
{
    QFETCH(QString, protection);
    QFETCH(bool, inPlace);
    QFETCH(bool, processed);
    QCOMPARE(writeSample(sampleDocument(protection)), QString());
    const QByteArray before = contents(m_source);
    const QString target = inPlace ? m_source : m_dir->filePath("out/a.docx");
    docx::NativeAutomation automation;
    testsupport::ScriptedDialogs dialogs;

    engine::ChangeFont(automation, dialogs, jobSettings(core::SizeMode::Fixed), m_source, target);

    if (!processed) {
        QCOMPARE(dialogs.messages(), QStringList{"a.docx is protected. \r\n\r\nPlease remove read-only protection"});
        QCOMPARE(contents(m_source), before);
        QCOMPARE(QFile::exists(target), inPlace);
        return;
    }
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(testsupport::runFormats(target, "word/document.xml").value("eleven"), (RunFormat{"Arial", 32, "FF0000"}));
    const auto word = automation.start();
    QCOMPARE(word->open(target.toStdString()).protectionType(), word::wdAllowOnlyReading);
    word->quit();
}

QTEST_GUILESS_MAIN(TestChangeFontDocx)
#include "tst_changefont_docx.moc"
