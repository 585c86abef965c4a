/*
 * Holds one save and one print factory for the whole program; the setters replace them, and a
 * reference from a getter shows later replacements.
 */
#include "engine/outputOperations.h"

#include <utility>

namespace {

saveOperationFactory &saveFactory()
{
    // Constructed on first use, so registering during static initialisation works too.
    static saveOperationFactory factory;
    return factory;
}

printOperationFactory &printFactory()
{
    static printOperationFactory factory;
    return factory;
}

} // namespace

void setSaveOperationFactory(saveOperationFactory factory)
{
    saveFactory() = std::move(factory);
}

void setPrintOperationFactory(printOperationFactory factory)
{
    printFactory() = std::move(factory);
}

const saveOperationFactory &registeredSaveOperationFactory()
{
    return saveFactory();
}

const printOperationFactory &registeredPrintOperationFactory()
{
    return printFactory();
}
