/*
 * Stamps each new log entry with its creation time as text.
 */
#include "logObject.h"

#include "shared/dateText.h"

#include <QDateTime>

logObject::logObject() : date(dateString(QDateTime::currentDateTime()))
{
}
