#include "ui/watch/macAddressKey.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(MacAddressKeyTest, ChoosesAndFormatsDeterministically)
{
    using nic = networkInterfaceInfo;
    struct Case { const char *what; std::vector<nic> interfaces; QByteArray id; QString key; bool fromId; };
    const Case cases[] = {
        {"colons removed", {{"eth0", "02:FC:00:00:00:01", true, false}}, "id", "02FC00000001", false},
        {"dots removed, case kept", {{"eth0", "02fc.0000.0a01", true, false}}, "id", "02fc00000a01", false},
        {"hyphens kept", {{"eth0", "02-FC-00-00-00-01", true, false}}, "id", "02-FC-00-00-00-01", false},
        {"first by name",
         {{"wlan0", "aa:aa:aa:aa:aa:aa", true, false}, {"eth1", "bb:bb:bb:bb:bb:bb", true, false},
          {"docker0", "cc:cc:cc:cc:cc:cc", true, false}},
         "id", "cccccccccccc", false},
        {"down, loopback, zero and empty skipped",
         {{"a", "11:11:11:11:11:11", false, false}, {"b", "22:22:22:22:22:22", true, true},
          {"c", "00:00:00:00:00:00", true, false}, {"d", "", true, false}, {"e", "33:33:33:33:33:33", true, false}},
         "id", "333333333333", false},
        {"machine id fallback", {{"lo", "00:00:00:00:00:00", true, true}}, "3d1219c7c4c5404a", "machine-3d1219c7c4c5404a", true},
        {"no network at all", {}, "ab/c d", "machine-abcd", true},
        {"never empty", {}, "", "machine", true},
        {"odd characters dropped", {{"x", "ab:cd/ef", true, false}}, "id", "abcdef", false},
    };
    const QRegularExpression allowed("^[0-9A-Za-z-]+$");
    for (const Case &c : cases) {
        bool fromId = !c.fromId;
        const QString key = macAddressKeyFrom(c.interfaces, c.id, &fromId);
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(fromId, c.fromId) << c.what << ": the start does not say the key came from the machine id";
        EXPECT_TRUE(allowed.match(key).hasMatch()) << c.what;
    }
}

TEST(MacAddressKeyTest, MachineKeyIsStableAndUsable)
{
    const QString key = macAddressKey();
    EXPECT_TRUE(QRegularExpression("^[0-9A-Za-z-]+$").match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(macAddressKey(), key);
}

} // namespace
