#pragma once

#include <QString>

// The watch window's texts: log messages, the countdown and the refusal to start.
namespace watchMessages {

inline const QString started = QStringLiteral("監視処理を開始");
inline const QString stopped = QStringLiteral("監視処理を停止");
inline const QString watchFolderMissing = QStringLiteral("監視フォルダが見つかりません");
inline const QString saveFolderMissing = QStringLiteral("保存フォルダが見つかりませんでした");
inline const QString stockFolderMissing = QStringLiteral("ストックフォルダが見つかりませんでした");
inline const QString inspected = QStringLiteral("検版完了");
inline const QString moveToOldFailed = QStringLiteral("新版ファイルを旧版フォルダに移動出来ませんでした");
// A failure that left no code of its own.
inline const QString unknownFailure = QStringLiteral("検版処理に失敗しました");
// A folder of the working layout that cannot be made, or is a link.
inline const QString layoutUnusable = QStringLiteral("監視フォルダの作業フォルダを用意出来ませんでした");
// A listed file (or its counterpart) that is a link.
inline const QString linkSkipped = QStringLiteral("リンクのため処理しませんでした");
// Entries of the new-version folder that cannot be inspected, told of once.
inline const QString nameNotReadable = QStringLiteral("ファイル名の文字コードを読み取れないため処理出来ません");
inline const QString notAFile = QStringLiteral("ファイルではないため処理しませんでした");
// A paired new file that has not settled for ten minutes, told of once.
inline const QString emptyTooLong = QStringLiteral("ファイルサイズが0のまま10分以上経つため処理していません");
inline const QString unsettledTooLong = QStringLiteral("10分以上ファイルサイズが変わり続けているため処理していません");
// A new file found in the work folder, put back.
inline const QString returnedToNew = QStringLiteral("作業フォルダに残っていた新版ファイルを新版フォルダに戻しました");
inline const QString returnedToError = QStringLiteral("作業フォルダに残っていた新版ファイルをエラーフォルダに移動しました");
// A new file that could not be read and was still being written, or had
// been only a moment before: it is tried again at a later pass.
inline const QString stillBeingWritten = QStringLiteral("書き込み中のファイルのため新版フォルダに戻しました");
inline const QString returnFailed = QStringLiteral("作業フォルダに残っていた新版ファイルを戻せませんでした");
// A filing cut short that can be neither finished nor taken back.
inline const QString filingUnfinished =
    QStringLiteral("中断されたファイリングを完了も取り消しも出来ないため、この監視フォルダを処理しません");
// The same, naming the file that holds it and why.
inline QString filingHeld(const QString &file, const QString &reason)
{
    return filingUnfinished + QStringLiteral("（「") + file + QStringLiteral("」：") + reason + u'）';
}
inline QString cannotRead(const QString &systemError)
{
    return QStringLiteral("読み込めません") + (systemError.isEmpty() ? QString() : u'（' + systemError + u'）');
}
inline QString cannotRemove(const QString &systemError)
{
    return QStringLiteral("削除出来ません") + (systemError.isEmpty() ? QString() : u'（' + systemError + u'）');
}
inline const QString newFileNotBack = QStringLiteral("新版ファイルを作業フォルダに戻せません");
// A filing recorded by an earlier version, finished after a kill, finds a file
// under the old file's name that it cannot tell from the old file.
inline const QString oldFileKept = QStringLiteral(
    "中断されたファイリングの旧版ファイルが検版したものと同じか確かめられないため、削除せずに残しました");
// The filing found under the old file's name a file other than the one
// inspected (an old version put into "旧版" meanwhile) and left it; with names
// that differ the new version was filed beside it.
inline const QString oldFileOther =
    QStringLiteral("旧版フォルダの同じ名前のファイルが検版したものと異なるため、削除せずに残しました");
inline QString besideNewFile(const QString &text, const QString &newName)
{
    return text + QStringLiteral("。新版ファイル「") + newName + QStringLiteral("」も旧版フォルダにあります");
}
inline QString oldFileOtherBeside(const QString &newName)
{
    return besideNewFile(oldFileOther, newName);
}
// The filing could not read the file under the old file's name, or the
// inspected copy, so it cannot tell whether that is the file inspected; it left it.
inline QString oldFileUnread(const QString &systemError)
{
    return QStringLiteral("旧版フォルダの同じ名前のファイルが検版したものと同じか確かめられないため、削除せずに残しました（読み込めません") +
           (systemError.isEmpty() ? QString() : QStringLiteral("：") + systemError) + u'）';
}
// A filing cut short whose new version is nowhere to be found: nothing is left to finish or take back.
inline const QString filingNewFileLost =
    QStringLiteral("中断されたファイリングの新版ファイルが見つからないため、このファイリングを中止しました");
// A failed file that finds its name taken in the error folder.
inline QString errorFileRenamed(const QString &given)
{
    return QStringLiteral("エラーフォルダに同じ名前のファイルがあるため「") + given + QStringLiteral("」として移動しました");
}
// This machine's work folder in a watch folder, held by another server of the same machine key.
inline QString machineFolderHeld(const QString &folder, const QString &holder)
{
    return QStringLiteral("作業フォルダ「") + folder + QStringLiteral("」を別の検版サーバー（") +
           (holder.isEmpty() ? QStringLiteral("不明") : holder) +
           QStringLiteral("）が使用中のため、使用中はこの監視フォルダを処理しません");
}
inline const QString machineFolderUnlockable = QStringLiteral(
    "監視フォルダのファイルシステムがロックに対応していないため、作業フォルダは使用中の記録だけで確保します（終了し損ねた別の検版サーバーの作業フォルダは30秒後に引き継ぎます）");
// The claim file that cannot be used, and why.
inline QString machineFolderUnclaimed(const QString &file, const QString &reason)
{
    return QStringLiteral("作業フォルダの使用を確保出来ないため、この監視フォルダを処理しません（「") + file +
           QStringLiteral("」：") + reason + QStringLiteral("）");
}
inline const QString claimIsFolder = QStringLiteral("同じ名前のフォルダがあります");
inline const QString claimIsLink = QStringLiteral("リンクになっています");
inline const QString claimNotAFile = QStringLiteral("通常のファイルではありません");
inline const QString claimReadOnly = QStringLiteral("書き込む権限がありません");
inline QString claimNotOpened(const QString &systemError)
{
    return QStringLiteral("開けません") + (systemError.isEmpty() ? QString() : u'（' + systemError + u'）');
}
// At start, when no network card gave the machine key.
inline QString machineKeyFromMachineId(const QString &key)
{
    return QStringLiteral("ネットワークアドレスが見つからないため、作業フォルダ名「") + key +
           QStringLiteral("」をマシンIDから作りました");
}
// The log file cannot take an outcome: told once, and again only after a write worked in between.
inline QString logFileUnwritable(const QString &file, const QString &reason)
{
    return QStringLiteral("ログファイルに書き込めません（") + reason +
           QStringLiteral("）。処理結果がログファイルに記録されていません：") + file;
}
inline const QString logFileIsFolder = QStringLiteral("同じ名前のフォルダがあります");
inline const QString logFileNotPermitted = QStringLiteral("書き込み権限がありません");
inline const QString logFileNoDataFolder = QStringLiteral("データフォルダがありません");
inline const QString logFileWriteFailed = QStringLiteral("ディスクの空きが足りないか、書き込みに失敗しました");
inline const QString closeSelfFirst =
    QStringLiteral("自動検版を実行するには手動検版ウィンドウを閉じる必要があります。");

// "[" + name + "] " + message
inline QString aboutFile(const QString &name, const QString &message)
{
    return u'[' + name + QStringLiteral("] ") + message;
}

inline QString countdown(int64_t seconds)
{
    return QStringLiteral("※ ") + QString::number(seconds) + QStringLiteral(" 秒後に監視検版を自動的に開始します ...");
}

} // namespace watchMessages
