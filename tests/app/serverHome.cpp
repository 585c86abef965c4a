/*
 * Builds the disk state a test server starts from: small PDFs, the folders of a job, and the jobs
 * and preferences files. Every path is resolved below one home folder, so the constructor's
 * folders, the job's paths and the settings store agree with each other. The file helpers report
 * failure through their return values.
 */
#include "app/serverHome.h"

#include "platform/pdf/pdfFixture.h"
#include "shared/coreObject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray readAll(const QString &path)
{
    // A file that can't be opened reads as empty, so callers can poll for content before the file
    // exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writeDatedBack(const QString &path, const QByteArray &bytes)
{
    if (!writeAll(path, bytes))
        return false;
    // The date is set through a second handle, after writeAll has closed its own, so that no later
    // write renews it. ReadWrite keeps the content, where WriteOnly alone would truncate it.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray document(const std::string &extra, int pages, int width, int height)
{
    const std::string box = "/MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) + "]";
    // The fill ends in "f" and `extra` follows directly, so `extra` must begin with a space, as in
    // " 1 0 0 0 k".
    const std::string artwork = "0 0 0 1 k 10 10 60 40 re f";
    return QByteArray::fromStdString(pdfWithPages(std::vector<fixturePage>(size_t(pages), fixturePage(box, artwork + extra))));
}

serverHome::serverHome(const QString &home) : home(home)
{
    QDir root(home);
    for (const char *folder : {"W/旧版", "W/新版", "save", "stock"})
        root.mkpath(QString::fromUtf8(folder));
    QDir().mkpath(dataFolder());
}

QString serverHome::path(const QString &relative) const
{
    return QDir(home).filePath(relative);
}

settingsIO serverHome::store() const
{
    settingsContext context = settingsContext::fromCore();
    const QString folder = dataFolder();
    // Captures the path by value, as the function outlives this call's locals.
    context.dataFolder = [folder] { return folder; };
    return settingsIO(context);
}

jobRef serverHome::watchJob() const
{
    auto job = std::make_shared<jobObject>();
    // Needs the core to be set up already, with at least one preset and one size.
    const jobRef preset = core()->samplePresets[0];
    job->name = QStringLiteral("週刊誌");
    job->enabled = true;
    job->watchPath = QDir::toNativeSeparators(path(QStringLiteral("W")));
    job->base = 1;
    job->responseDepth = preset->responseDepth;
    job->responseSize = preset->responseSize;
    job->stepDepth = preset->stepDepth;
    job->borderSize = preset->borderSize;
    job->borderWeight = preset->borderWeight;
    job->borderColorEnabled = true;
    job->pdfResolution = 72;
    job->updateBefore = true;
    job->stockEnabled = true;
    job->stockPath = QDir::toNativeSeparators(path(QStringLiteral("stock")));
    auto save = std::make_shared<saveObject>();
    save->savePath = QDir::toNativeSeparators(path(QStringLiteral("save")));
    save->saveEnabled = true;
    save->saveType = 0;
    save->size = core()->sizes.back();
    job->saves.push_back(save);
    return job;
}

bool serverHome::writeSettings(const std::vector<jobRef> &jobs, const configRef &config) const
{
    return store().JobsOutput(jobs, QString()) && store().appOutput(config, QString());
}
