#pragma once

#include "automation/watchRunner.h"

class QWidget;

// The server's way of running a watched inspection: in the modal run monitor
// over the owner.
class monitorRunner : public watchRunner {
public:
    explicit monitorRunner(QWidget *owner = nullptr) : owner(owner) {}

    bool runInspection(const brenkRef &engine) override;

    QWidget *owner;
};
