#include "resultOutput.h"

#include "engine/outputOperations.h"
#include "output/resultSaveOperation.h"

void registerResultOutput()
{
    setSaveOperationFactory([] { return std::make_unique<resultSaveOperation>(); });
}
