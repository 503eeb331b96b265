/*
 * Copies key events in order, leaving out a release whose next event is a press with the same
 * keycode and time.
 */
#include "KeyEventBatch.h"

namespace Platform {

std::vector<KeyEvent> withoutAutoRepeat(const std::vector<KeyEvent>& events) {
    std::vector<KeyEvent> kept;
    kept.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const KeyEvent& event = events[i];
        const bool repeats = event.kind == KeyEvent::Kind::release && i + 1 < events.size() &&
                             events[i + 1].kind == KeyEvent::Kind::press &&
                             events[i + 1].keycode == event.keycode && events[i + 1].time == event.time;
        if (repeats) {
            // Steps past the press too: release and press of 38 at time 500 both go, but with the
            // press at 501 both stay.
            ++i;
            continue;
        }
        kept.push_back(event);
    }
    return kept;
}

} // namespace Platform
