// The offset editor as the server gives it to the parameter panels: the
// panel's fine-adjustment button, once a host shows it, opens the editor on
// the panel's job and the two registered files.
#include "app/App.h"
#include "platform/pdf/pdfFixture.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/offset/windowOffset.h"
#include "ui/preset/dropFileSource.h"
#include "ui/preset/presetContainer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct registeredFile : dropFileSource {
    explicit registeredFile(QString path) : path(std::move(path)) {}
    QString file() const override { return path; }
    QString path;
};

QString pagesFile(const QTemporaryDir &dir, const char *name, int pages)
{
    std::vector<fixturePage> list(size_t(pages), fixturePage("/MediaBox [0 0 300 200]", ""));
    const QString path = dir.filePath(QString::fromUtf8(name));
    EXPECT_TRUE(writeFile(path, pdfWithPages(list)));
    return path;
}

TEST(serverOffsetEditor, theShownButtonOpensTheEditorOnTheRegisteredFilesAndTakesTheConfirmedJob)
{
    installWatchServices();
    QTemporaryDir dir;
    registeredFile oldFile(pagesFile(dir, "old.pdf", 2));
    registeredFile newFile(pagesFile(dir, "new.pdf", 3));

    QWidget host;
    auto *panel = new presetContainer(&host);
    openHouseControls(&host);
    panel->setDrops(&oldFile, &newFile);
    auto job = std::make_shared<jobObject>();
    job->alignmentOffset = std::make_shared<pointObject>(1.5, -2);
    panel->setJob(job);
    int changes = 0;
    QObject::connect(panel, &presetContainer::Changed, [&changes] { ++changes; });
    // Hidden and disabled by the panel's layout; a host that wants it shows it.
    panel->btnOffset->setVisible(true);
    panel->btnOffset->setEnabled(true);
    host.show();

    // The editor turns the event loop while it opens: answer it once it runs modally.
    int64_t editorPages = -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *editor = qobject_cast<windowOffset *>(QApplication::activeModalWidget());
        if (!editor || editorPages >= 0)
            return;
        editorPages = editor->pageCount();
        editor->texOffset[0]->setText(QStringLiteral("4.25"));
        editor->btnCommit->click();
    });
    answer.start(10);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    guard.start(20000);
    QTest::mouseClick(panel->btnOffset, Qt::LeftButton);

    ASSERT_GE(editorPages, 0) << "no offset editor opened";
    EXPECT_EQ(editorPages, 3) << "the editor was not given the two registered files";
    EXPECT_EQ(panel->job()->alignmentOffset->x, 4.25);
    EXPECT_EQ(changes, 1);
}

} // namespace
