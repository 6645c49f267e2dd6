// The whole document corpus (its broken files included) through marrowby-cli: every
// document is either changed with its text intact or failed with a clear reason, and
// no source is touched. Under scripts/sanitize.sh this also runs the command line under
// AddressSanitizer and UndefinedBehaviorSanitizer.

#include "CliRun.h"
#include "PackageFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The text of every w:t in the main part, in order; null when there is no such part.
QString bodyText(const QString& path)
{
    const QByteArray xml = fixture::readEntry(path, "word/document.xml");
    if (xml.isNull()) {
        return {};
    }
    QString text("");
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"t") {
            text += reader.readElementText(QXmlStreamReader::IncludeChildElements) + u'|';
        }
    }
    return text;
}

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

class TestCorpusCli : public QObject {
    Q_OBJECT

private slots:
    void everyDocument_changedIntactOrFailedClearly();
};

void TestCorpusCli::everyDocument_changedIntactOrFailedClearly()
{
    const QString corpus = qEnvironmentVariable("MARROWBY_CORPUS");
    if (corpus.isEmpty() || !QFileInfo(corpus + "/docx").isDir()) {
        QSKIP("MARROWBY_CORPUS does not name the document corpus");
    }
    const QString folder = QFileInfo(corpus + "/docx").canonicalFilePath();
    QMap<QString, QByteArray> digests;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        digests.insert(path, digestOf(path));
    }
    QTemporaryDir out;
    const CliRun run = runCli({"--font", "Corpus Sans", "--ext", "*", "--out", out.path(), "--yes", folder});

    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
    QVERIFY2(!run.err.contains("Sanitizer") && !run.err.contains("runtime error"), qPrintable(run.err));

    const QRegularExpression line(R"(^\[\d+/\d+\] (\w+) (.+)$)", QRegularExpression::MultilineOption);
    QStringList seen;
    for (auto match = line.globalMatch(run.err); match.hasNext();) {
        const auto result = match.next();
        const QString outcome = result.captured(1);
        const QString source = result.captured(2);
        seen << source;
        if (outcome == "changed") {
            const QString target = out.filePath(QFileInfo(source).fileName());
            QVERIFY2(QFileInfo::exists(target), qPrintable(target));
            QCOMPARE(bodyText(target), bodyText(source));
        } else {
            // Failed, protected or skipped: a line naming the document says why (progress
            // and reasons both go to the error stream).
            QVERIFY2(run.err.contains(source + ": "), qPrintable(source));
        }
    }
    QStringList expected = digests.keys();
    seen.sort();
    QCOMPARE(seen, expected);
    for (auto it = digests.cbegin(); it != digests.cend(); ++it) {
        QCOMPARE(digestOf(it.key()), it.value());
    }
}

QTEST_GUILESS_MAIN(TestCorpusCli)
#include "tst_corpuscli.moc"
