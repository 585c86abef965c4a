#pragma once

#include <QString>

#include <cstdint>

// The fixed text of an inspection error code; "" for 0 and for any code the
// system does not know.
QString brenkErrorMessage(int64_t code);
