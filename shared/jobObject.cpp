/*
 * Makes a job's independent copy and supplies the fixed Japanese texts for its encoded fields.
 * Each label list is built once, on first use, and handed out by reference. A row's position is
 * the stored number, so reordering rows would change the meaning of saved jobs.
 */
#include "jobObject.h"

jobObject::jobObject() : alignmentOffset(std::make_shared<pointObject>(0, 0))
{
}

std::shared_ptr<jobObject> jobObject::clone() const
{
    // The member-wise copy still shares the offset point and save settings with this job, so both
    // are replaced below. Neither the offset nor a save entry may be null here.
    auto copy = std::make_shared<jobObject>(*this);
    copy->alignmentOffset = std::make_shared<pointObject>(alignmentOffset->x, alignmentOffset->y);
    copy->saves.clear();
    copy->saves.reserve(saves.size());
    for (const saveRef &save : saves)
        copy->saves.push_back(save->clone());
    return copy;
}

const QStringList &jobObject::pointColorLabels()
{
    // Row 3 is thus the text of pointColor 3, the first of the multiplying colours.
    static const QStringList labels{
        QStringLiteral("赤色"), QStringLiteral("青色"), QStringLiteral("緑色"),
        QStringLiteral("赤色（乗算）"), QStringLiteral("青色（乗算）"), QStringLiteral("緑色（乗算）"),
        QStringLiteral("緑色（減） / 赤色（増）"), QStringLiteral("赤色（減） / 緑色（増）")};
    return labels;
}

const QStringList &jobObject::borderColorLabels()
{
    static const QStringList labels{QStringLiteral("赤色"), QStringLiteral("青色"), QStringLiteral("緑色")};
    return labels;
}

const QStringList &jobObject::headerStateLabels()
{
    static const QStringList labels{QStringLiteral("詳細（上部）"), QStringLiteral("詳細（下部）"),
                                    QStringLiteral("簡易（上部）"), QStringLiteral("簡易（下部）")};
    return labels;
}

const QStringList &jobObject::alignmentPointTexts()
{
    static const QStringList texts{
        QStringLiteral("　基準位置 / 中心"), QStringLiteral("　基準位置 / 左上"), QStringLiteral("　基準位置 / 上"),
        QStringLiteral("　基準位置 / 右上"), QStringLiteral("　基準位置 / 左"), QStringLiteral("　基準位置 / 右"),
        QStringLiteral("　基準位置 / 左下"), QStringLiteral("　基準位置 / 下"), QStringLiteral("　基準位置 / 右下")};
    return texts;
}

QString jobObject::alignmentAutoText()
{
    return QStringLiteral("　基準位置 / フィット");
}
