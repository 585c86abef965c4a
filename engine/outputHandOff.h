#pragma once

#include "output/resultPages.h"
#include "shared/saveObject.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class brenkObject;

// The engine's finished pages as the result output reads them, read from the
// engine at each call.
class engineResultPages : public resultPages {
public:
    explicit engineResultPages(brenkObject &engine) : engine(engine) {}

    int64_t pageCount() const override;
    int64_t dpi() const override;
    int64_t differences(int64_t page) const override;
    bool differencesOnly() const override;
    int64_t baseVersion() const override;
    QImage markedPicture(int64_t page, int64_t version) override;
    QImage headerPicture(int64_t page) override;
    QImage joinedPicture(const QImage &header, const QImage &page) override;

private:
    brenkObject &engine;
};

// What save and print pass on besides their own arguments.
struct outputContext {
    QString fileName;               // the default name of the result files
    int64_t jobBase = 0;            // the default version to write
    bool differenceSave = false;    // handed to printing as its flag
};

// The result output's saving and printing as the hand-off calls them: the
// engine passes saveResult and printResult on its own pages.
using resultSaving = std::function<bool(const saveRef &setting, const std::vector<int64_t> &pages,
                                        const QString &name, int64_t base)>;
using resultPrinting = std::function<bool(const saveRef &setting, bool flag)>;

// Saving by a setting: True when it was carried out or the setting's saving is
// off; False with code 28 (no setting) or 20 (empty page list, or the saving
// failed) in `error`. An empty name means the context's file name, a base of
// -1 the job's base.
bool saveHandOff(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base,
                 const outputContext &context, const resultSaving &save, int64_t &error);

// Printing by a setting: without one it asks `printingSetting` (the choice for
// printing of page 0). True when printed or the setting's printing is off;
// False with code 28 (no setting fits) or 30 (the printer does not open, or the
// printing failed) in `error`.
bool printHandOff(const saveRef &setting, const std::function<saveRef()> &printingSetting,
                  const outputContext &context, const resultPrinting &print, int64_t &error);
