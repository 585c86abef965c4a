#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// What the machine key needs to know of one network interface.
struct networkInterfaceInfo {
    QString name;
    QString hardwareAddress;
    bool up = false;
    bool loopback = false;
};

// The machine key that names this machine's work folder: the hardware address of
// the first interface by name that is up, not loopback and has a non-zero
// address, with ":" and "." removed ("-" and letter case kept). Without such an
// interface, a key made from the machine id, and `fromMachineId` (when given)
// set. Never empty; only [0-9A-Za-z-].
QString macAddressKey(bool *fromMachineId = nullptr);

// The same choice over given interfaces and a given machine id.
QString macAddressKeyFrom(std::vector<networkInterfaceInfo> interfaces, const QByteArray &machineId,
                          bool *fromMachineId = nullptr);
