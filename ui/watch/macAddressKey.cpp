/*
 * Works out the key that names this machine. macAddressKey gathers the interfaces and an id from
 * the system and hands them to macAddressKeyFrom, which chooses from its arguments alone, so the
 * same input gives the same key.
 */
#include "ui/watch/macAddressKey.h"

#include <QNetworkInterface>
#include <QSysInfo>

#include <algorithm>

namespace {

// Drops ":" and "."; anything else outside [0-9A-Za-z-] is dropped too, as the key is a folder name.
QString keyCharacters(const QString &text)
{
    QString key;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-')
            key.append(ch);
    }
    return key;
}

bool hasNonZeroDigit(const QString &key)
{
    // Refuses an all-zero address such as 00:00:00:00:00:00; an empty key has no other character
    // either, so it is refused too.
    return std::any_of(key.begin(), key.end(), [](QChar ch) { return ch != u'0' && ch != u'-'; });
}

} // namespace

QString macAddressKeyFrom(std::vector<networkInterfaceInfo> interfaces, const QByteArray &machineId,
                          bool *fromMachineId)
{
    if (fromMachineId)
        *fromMachineId = false;
    // Sorting makes the choice independent of the order in which the system lists the interfaces.
    std::sort(interfaces.begin(), interfaces.end(),
              [](const networkInterfaceInfo &a, const networkInterfaceInfo &b) { return a.name < b.name; });
    for (const networkInterfaceInfo &nic : interfaces) {
        if (!nic.up || nic.loopback)
            continue;
        const QString key = keyCharacters(nic.hardwareAddress);
        if (hasNonZeroDigit(key))
            return key;
    }
    if (fromMachineId)
        *fromMachineId = true;
    const QString id = keyCharacters(QString::fromLatin1(machineId));
    // An id that leaves no usable character still gives a key, the bare word.
    return id.isEmpty() ? QStringLiteral("machine") : QStringLiteral("machine-") + id;
}

QString macAddressKey(bool *fromMachineId)
{
    std::vector<networkInterfaceInfo> interfaces;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        interfaces.push_back({nic.name(), nic.hardwareAddress(), flags.testFlag(QNetworkInterface::IsUp),
                              flags.testFlag(QNetworkInterface::IsLoopBack)});
    }
    QByteArray id = QSysInfo::machineUniqueId();
    // With the host name as the id, the key changes when the machine is renamed.
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toLatin1();
    return macAddressKeyFrom(std::move(interfaces), id, fromMachineId);
}
