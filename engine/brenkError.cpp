/*
 * Turns an inspection error code into its fixed Japanese text by searching one constant table from
 * top to bottom; brenkObject::errorMessage passes it the engine's current error.
 */
#include "engine/brenkError.h"

#include <array>
#include <utility>

QString brenkErrorMessage(int64_t code)
{
    // The size must follow the number of rows: one row too many does not compile, while one too
    // few leaves a zeroed pair that would match code 0 with a null text. codeTooManyStarts needs
    // no row, as it equals codeUnexpected and finds the text of 900.
    static const std::array<std::pair<brenkError, const char *>, 27> table{{
        {codeTemporaryFile, "一時ファイルの作成に失敗しました"},
        {codeMemory, "メモリ不足のためファイルを開くことが出来ませんでした"},
        {codeMissingInput, "検版対象のファイルが取得出来ませんでした"},
        {codeMoveFailed, "処理後、新版ファイルを旧版フォルダに移動失敗しました"},
        {codeStockFailed, "ストックフォルダにデータを保存出来ませんでした"},
        {codeUserCancel, "ユーザーキャンセルしました"},
        {codeResolutionDiffers, "画像解像度が異なるため検版出来ませんでした"},
        {codeNoAccess, "ファイルのアクセス権限により処理出来ませんでした"},
        {codePdf, "PDFファイルのオープンに失敗しました"},
        {codeTiff, "TIFファイルのオープンに失敗しました"},
        {codeSaveFailed, "検版結果ファイルの書き出しに失敗しました"},
        {codeImageData, "画像情報の取得に失敗しました"},
        {codeTemporaryFolder, "テンポラリフォルダの作成に失敗しました"},
        {codeColorSpace, "画像色空間が異なるため検版出来ませんでした"},
        {codeTooLarge, "規定サイズ以上の大きい画像のため処理出来ませんでした"},
        {codePageCount, "正しくページ数が取得出来ませんでした"},
        {codeKindsDiffer, "２つのファイル形式が一致しません"},
        {codeNoSetting, "条件に一致する保存設定が見つかりませんでした"},
        {codePrintFailed, "印刷設定・もしくはプリンタに問題があるため印刷出来ませんでした"},
        {codeOldFileFailed, "処理後、旧版ファイルの削除に失敗しました"},
        {codeUnsupported, "対応するファイル形式ではありません"},
        {codeWorkerMissing, "brenk_workerファイルが見つかりません"},
        {codeUnexpected, "予期せぬエラーが発生しました（900）"},
        {codeJobFileNotWritten, "予期せぬエラーが発生しました（901）"},
        {codeUnexpected902, "予期せぬエラーが発生しました（902）"},
        {codeUnexpected903, "予期せぬエラーが発生しました（903）"},
        {codeUnexpected904, "予期せぬエラーが発生しました（904）"},
    }};
    for (const auto &[number, text] : table) {
        // The text is decoded as UTF-8, so the literals must be compiled in that encoding.
        if (number == code)
            return QString::fromUtf8(text);
    }
    return QString();
}
