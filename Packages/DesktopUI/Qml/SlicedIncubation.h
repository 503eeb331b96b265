#pragma once

#include <memory>

#include <QObject>
#include <QQmlIncubationController>

// Creates what the engine incubates asynchronously a few milliseconds at a time, one slice per turn of the
// main thread through the clock, so that building a window never holds the thread for long and the input
// and the other work in between keep their turns. Owned by its engine. Main thread.
class SlicedIncubation : public QObject, public QQmlIncubationController {
    Q_OBJECT

public:
    static constexpr int sliceMilliseconds = 5;

    explicit SlicedIncubation(QObject* parent);
    ~SlicedIncubation() override;

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void scheduleSlice();

    // Tells a slice still queued whether this controller exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_incubating = false;
};
