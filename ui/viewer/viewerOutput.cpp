#include "ui/viewer/viewerOutput.h"

#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/fileDialogs.h"

#include <QFileDialog>

namespace viewerOutput {

saveDialogFunction &saveDialog()
{
    static saveDialogFunction function = showSaveDialog;
    return function;
}

messageFunction &message()
{
    static messageFunction function = showMessage;
    return function;
}

bool showSaveDialog(const QString &suggested, QString &path, int &filterRow)
{
    const QStringList filters = {QStringLiteral("PDF 形式 (*.pdf)"), QStringLiteral("TIFF 形式 - 表示ページのみ (*.tif)"),
                                 QStringLiteral("JPEG 形式 - 表示ページのみ (*.jpg)")};
    QFileDialog dialog(nullptr, QStringLiteral("検版結果の保存"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The viewer asks about the files the save really writes, which can differ
    // from the typed name, so the dialog does not ask about that name.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("指定の場所に検版結果ファイルを保存します。"));
    dialog.selectFile(suggested);
    fitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    filterRow = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return true;
}

bool showMessage(QWidget *parent, const QString &text, const QString &title, bool cancel)
{
    MessageDialogUnity dialog;
    dialog.Message = text;
    dialog.Title = title;
    dialog.Icon = MessageDialogUnity::GraphicsCaution;
    dialog.CancelButton.Visible = cancel;
    // File names reach the messages; none of them may be read as markup.
    dialog.setTextFormat(Qt::PlainText);
    return dialog.ShowDialog(parent) == &dialog.ActionButton;
}

} // namespace viewerOutput
