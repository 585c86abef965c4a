/*
 * Pins the text shown for each error code and checks that codes outside the table give an empty
 * string. The last test goes through a brenkObject, whose message is looked up from its current
 * code, so setting the code is enough to change the text.
 */
#include "engine/brenkError.h"
#include "engineTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorMessageTest, EveryCodeHasItsText)
{
    struct Case { int64_t code; const char *text; };
    // Some literals are split after an escape because a hex escape takes in every hex digit that
    // follows: unsplit, \x88 and 900 would be read as one number.
    const Case cases[] = {
        {1, "一時ファイルの作成に失敗しました"},
        {3, "メモリ不足のためファイルを開くことが出来ませんでした"},
        {6, "検版対象のファイルが取得出来ませんでした"},
        {8, "処理後、新版ファイルを旧版フォルダに移動失敗しました"},
        {12, "ストックフォルダにデータを保存出来ませんでした"},
        {14, "ユーザーキャンセルしました"},
        {15, "画像解像度が異なるため検版出来ませんでした"},
        {17, "ファイルのアクセス権限により処理出来ませんでした"},
        {18, "PDFファイルのオープンに失敗しました"},
        {19, "TIFファイルのオープンに失敗しました"},
        {20, "検版結果ファイルの書き出しに失敗しました"},
        {21, "画像情報の取得に失敗しました"},
        {23, "テンポラリフォルダの作成に失敗しました"},
        {24, "画像色空間が異なるため検版出来ませんでした"},
        {25, "規定サイズ以上の大きい画像のため処理出来ませんでした"},
        {26, "正しくページ数が取得出来ませんでした"},
        {27, "\xEF\xBC\x92つのファイル形式が一致しません"},
        {28, "条件に一致する保存設定が見つかりませんでした"},
        {30, "印刷設定\xE3\x83\xBBもしくはプリンタに問題があるため印刷出来ませんでした"},
        {51, "処理後、旧版ファイルの削除に失敗しました"},
        {52, "対応するファイル形式ではありません"},
        {53, "brenk_workerファイルが見つかりません"},
        {900, "予期せぬエラーが発生しました\xEF\xBC\x88" "900\xEF\xBC\x89"},
        {901, "予期せぬエラーが発生しました\xEF\xBC\x88" "901\xEF\xBC\x89"},
        {902, "予期せぬエラーが発生しました\xEF\xBC\x88" "902\xEF\xBC\x89"},
        {903, "予期せぬエラーが発生しました\xEF\xBC\x88" "903\xEF\xBC\x89"},
        {904, "予期せぬエラーが発生しました\xEF\xBC\x88" "904\xEF\xBC\x89"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(brenkErrorMessage(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST(ErrorMessageTest, UnknownCodesGiveNothing)
{
    // Mostly direct neighbours of valid codes, so a range test in place of exact codes would fail;
    // the negatives show that the sign counts.
    for (int64_t code : {0, 2, 16, 22, 29, 31, 50, 54, 899, 905, -1, -900})
        EXPECT_TRUE(brenkErrorMessage(code).isEmpty()) << code;
}

// The engine's own message follows its code; cancelling overwrites an earlier code.
TEST(ErrorMessageTest, EngineMessageFollowsItsCode)
{
    brenkObject engine(std::make_shared<jobObject>(), {}, {});
    EXPECT_TRUE(engine.errorMessage().isEmpty());
    engine.error = 19;
    engine.setUserCancel(true);
    EXPECT_EQ(engine.error, 14);
    EXPECT_TRUE(engine.userCancel());
    EXPECT_EQ(engine.errorMessage(), QStringLiteral("ユーザーキャンセルしました"));
}

} // namespace
