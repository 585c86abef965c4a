/*
 * Deep-copies an old-format job: the member-wise copy still shares its save records, so each is
 * made anew.
 */
#include "legacyJobObject.h"

std::shared_ptr<legacyJobObject> legacyJobObject::Copy() const
{
    auto copy = std::make_shared<legacyJobObject>(*this);
    copy->Saves.clear();
    copy->Saves.reserve(Saves.size());
    for (const legacySaveRef &save : Saves)
        copy->Saves.push_back(std::make_shared<legacySaveObject>(*save));
    return copy;
}
