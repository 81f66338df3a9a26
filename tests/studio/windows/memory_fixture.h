#pragma once
// The studio's windows over a fake COM port and a virtual clock, with the controller model
// behind it: the virtual time runs the link's timers, and every status text shown on the way
// is noted with whether it was red.
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/controls.h"
#include "tests/support/fake_link.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class MemoryStudioTest : public StudioTest {
protected:
    using Bytes = std::vector<uint8_t>;

    // The link leaves the fake port and the virtual clock.
    void Detach()
    {
        if (mem)
            mem->Detach();
        mem.reset();
    }
    MemoryController& Controller() { return mem->controller; }
    const MemoryController& Controller() const { return mem->controller; }

    // Runs the virtual time, keeping every status text shown.
    void Run(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            mem->Tick();
            NoteStatus();
        }
    }
    // Runs the virtual time until `done` (at most maxMs), keeping every status text shown.
    bool RunNoting(const std::function<bool()>& done, int maxMs)
    {
        return mem->RunUntil(
            [&] {
                NoteStatus();
                return done();
            },
            maxMs);
    }
    void NoteStatus()
    {
        const std::pair<QString, bool> now(Status(), Red());
        if (statuses.empty() || statuses.back() != now)
            statuses.push_back(now);
    }
    static QString Status() { return Control<QLabel>(FMain, "Label_Status")->text(); }
    static bool Red()
    {
        return Control<QLabel>(FMain, "Label_Status")->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }
    // A status text containing `part` was shown, in red or not.
    bool Shown(const QString& part, bool red) const
    {
        return std::any_of(statuses.begin(), statuses.end(),
                           [&](const auto& s) { return s.second == red && s.first.contains(part); });
    }
    // How many requests beginning with these bytes left.
    int CountSent(const Bytes& request) const
    {
        return int(std::count_if(Controller().Requests.begin(), Controller().Requests.end(), [&](const Bytes& r) {
            return r.size() >= request.size() && std::equal(request.begin(), request.end(), r.begin());
        }));
    }

    std::unique_ptr<MemoryLink> mem;
    std::vector<std::pair<QString, bool>> statuses;
};
