#include "resultOutput.h"

#include "engine/outputOperations.h"
#include "output/resultPrintOperation.h"
#include "output/resultSaveOperation.h"

namespace {

// The engine's print: the job is sent once the pages are drawn, so that a job
// CUPS refuses is a failed print and not a silent one.
class enginePrintOperation : public printOperation {
public:
    bool printerOpen(const saveRef &setting) override { return operation.printerOpen(setting); }
    bool output(brenkObject *engine, bool flag) override
    {
        return operation.output(engine, flag) && operation.commitPrinter();
    }

private:
    resultPrintOperation operation;
};

} // namespace

void registerResultOutput()
{
    setSaveOperationFactory([] { return std::make_unique<resultSaveOperation>(); });
    setPrintOperationFactory([] { return std::make_unique<enginePrintOperation>(); });
}
