#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The existing item that a path text names, as an absolute native path, or an
// empty text when nothing is there. A link is the item itself, never resolved,
// so a dangling link still counts. A "file://" URL is taken as a second reading.
QString pathToFolderItem(const QString &path);

// Whether a path text names an existing item (a link counts, resolved or not).
bool pathExists(const QString &path);

// Whether something is at this exact path. A link counts as itself, so one
// whose target is gone is still there and nothing may be written over it.
bool itemExists(const QString &path);

// What one look at a path saw: an item there, nothing there ("no such file",
// or a folder on the way that is not one), or no answer. Any other failure (a
// share's passing fault gives EIO) is no answer: never taken for absence, nor
// for another file, nor for a size.
struct itemLook {
    enum class seen { present, absent, unread };
    seen is = seen::unread;
    int error = 0;       // the errno of a look that gave no answer
    bool link = false;   // the item is a link (never followed)
    bool file = false;   // the item is a plain file

    bool present() const { return is == seen::present; }
    bool absent() const { return is == seen::absent; }
    bool unread() const { return is == seen::unread; }
};

// A look at the item at this exact path; a link is the item itself.
itemLook lookAt(const QString &path);

// The pause before the try after the `done`-th (1 or 2) of a look or a read
// that gave no answer.
void pauseBeforeTryAgain(int done);
// Makes `attempt` again after a pause, twice, while `unanswered` says it gave
// no answer: a share's passing fault is over within half a second. The last
// result.
template <class Attempt, class Unanswered>
auto tryPatiently(Attempt attempt, Unanswered unanswered)
{
    auto result = attempt();
    for (int done = 1; done <= 2 && unanswered(result); ++done) {
        pauseBeforeTryAgain(done);
        result = attempt();
    }
    return result;
}

// lookAt, tried patiently.
itemLook lookPatiently(const QString &path);
// The system's words for an errno ("Input/output error").
QString systemErrorText(int code);

// Deletes the items directly inside a folder. Links are deleted themselves and
// never followed; a subfolder goes only when it is empty; an item that cannot be
// deleted stays. Returns false without touching anything when the folder is a
// link or not a folder.
bool deleteFolderItems(const QString &folder);

// Copies a file to a path where nothing is, keeping its modification time:
// an inspection's header shows its inputs' dates, whichever copy it reads.
// False when the copy was not made, or when a look at the path gave no
// answer; a half-written copy is not left behind.
bool copyFileKeepingDate(const QString &from, const QString &to);

// Moves a file to a path where nothing is, known to be nothing: a look that
// gives no answer moves nothing. Across file systems a copy that keeps the
// modification time, then the source removed. False when the file stays
// where it was.
bool moveFileKeepingDate(const QString &from, const QString &to);

// The names, as bytes, of the items directly inside a folder whose names are
// not UTF-8: the folder listings of Qt leave them out, so they are read here.
QList<QByteArray> undecodableNames(const QString &folder);
