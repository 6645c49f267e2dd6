/*
 * Runs LibreOffice headless to convert batches of files, and builds flat ODT documents for it to
 * read. convert() finds the program through officeProgram() and gives the run a throwaway profile
 * folder. It deletes any earlier results at the paths convertedPath() gives, so stale files cannot
 * pass as new ones. Afterwards it judges success only by whether each of those results exists, not
 * by the office's exit code. flatOdt() fills a fixed document skeleton with the caller's parts.
 */
#include "OfficeConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace officeconversion {

QString officeProgram()
{
    // PATH is searched first; the Debian install location is only a fallback, and an empty result
    // tells the caller to skip.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!found.isEmpty()) {
        return found;
    }
    const QString debian = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    return QFileInfo(debian).isExecutable() ? debian : QString();
}

QString convertedPath(const QString& source, const QString& extension, const QString& outDir)
{
    // completeBaseName drops only the last suffix: "a.b.docx" with extension "doc" becomes
    // outDir/a.b.doc. Sources that differ only in their suffix would therefore share one result
    // path.
    return QDir(outDir).filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') + extension);
}

QString convert(const QStringList& sources, const QString& format, const QString& outDir)
{
    const QString program = officeProgram();
    if (program.isEmpty()) {
        return QStringLiteral("LibreOffice is not installed");
    }
    QTemporaryDir profile;
    if (!profile.isValid()) {
        return QStringLiteral("no temporary folder for the office's profile");
    }
    // "doc:MS Word 97" gives "doc"; a format with no colon is its own extension.
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    for (const QString& source : sources) {
        // Removing earlier results first is what makes the existence check after the run mean that
        // this run wrote them.
        QFile::remove(convertedPath(source, extension, outDir));
    }
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // The profile is passed as a file URL, so this run does not share settings or a lock with any
    // other office instance. All sources are appended to one command line, so a single process
    // converts them all.
    office.start(program,
                 QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("--nolockcheck"), QStringLiteral("--convert-to"), format,
                             QStringLiteral("--outdir"), outDir} +
                     sources);
    // 600000 ms is ten minutes. On timeout the process is killed and waited for, so it has ended
    // before the temporary profile folder is removed.
    if (!office.waitForFinished(600000)) {
        office.kill();
        office.waitForFinished();
        return QStringLiteral("the office did not finish converting");
    }
    // stdout and stderr are merged, so whatever the office printed is quoted when a result is
    // missing.
    const QString output = QString::fromLocal8Bit(office.readAll());
    QStringList missing;
    for (const QString& source : sources) {
        if (!QFileInfo::exists(convertedPath(source, extension, outDir))) {
            missing << QFileInfo(source).fileName();
        }
    }
    if (!missing.isEmpty()) {
        return QStringLiteral("the office did not convert %1: %2").arg(missing.join(QStringLiteral(", ")), output);
    }
    return {};
}

QByteArray flatOdt(const FlatOdt& document)
{
    // The five-argument arg() substitutes %1 to %5 in one pass, so a "%1" inside the caller's
    // markup is not replaced again.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                          " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                          " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                          " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
                          " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                          " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
                          " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                          " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                          " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                          "<office:font-face-decls>%1</office:font-face-decls>"
                          "<office:styles>%2</office:styles>"
                          "<office:automatic-styles>%3</office:automatic-styles>"
                          "<office:master-styles>%4</office:master-styles>"
                          "<office:body><office:text>%5</office:text></office:body>"
                          "</office:document>\n")
        .arg(document.fontFaces, document.styles, document.automaticStyles, document.masterStyles, document.text)
        .toUtf8();
}

} // namespace officeconversion
