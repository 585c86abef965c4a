/*
 * Each call works through an operation object of its own; a print opens, draws and commits in that
 * order, and the first step that fails skips the rest.
 */
#include "resultOutput.h"

#include "output/resultPrintOperation.h"
#include "output/resultSaveOperation.h"

bool saveResult(resultPages &finished, const saveRef &setting, const std::vector<int64_t> &pages,
                const QString &name, int64_t base)
{
    resultSaveOperation operation;
    operation.saveObject = setting;
    return operation.output(finished, pages, name, base);
}

bool printResult(resultPages &finished, const saveRef &setting, bool flag)
{
    resultPrintOperation operation;
    return operation.printerOpen(setting) && operation.output(finished, flag) && operation.commitPrinter();
}
