#pragma once

// When a page has drawn what it holds, stamped in the page itself, for the benchmarks that end when something is
// shown. A benchmark that polled the page would end at its next poll after the event, and each poll is work for the
// page that it measures; so both our client's page and the floor's bare view stamp the same event in the same way:
// the first frame that shows it, once that frame's style, layout and paint have run (the next task after its
// animation frame callbacks). The stamp is the page's time origin plus its `performance.now()`, which counts from the
// same epoch as this process's system clock, so the two compare without a round trip in between.

#include <chrono>

namespace bench {

/// `drawn(look, then)`: at the next frame, `look()` reads what the frame draws, and once it is drawn,
/// `then(seen, at)` gets that and the time as epochMilliseconds counts it. The page's fine clock counts on from an
/// offset to the system clock that the browser took earlier; should the system clock have moved since, so that `at`
/// falls more than a millisecond outside the whole milliseconds of `Date.now()` around it, `at` is no number, which no
/// benchmark takes for a time.
inline constexpr char kDrawnScript[] = R"(function drawn(look, then) {
  requestAnimationFrame(() => {
    const seen = look();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      const before = Date.now();
      const at = performance.timeOrigin + performance.now();
      then(seen, before - 1 < at && at < Date.now() + 2 ? at : NaN);
    };
    channel.port2.postMessage(null);
  });
})";

/// Milliseconds since the epoch on the system clock, which a page's stamp counts in too.
inline double epochMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace bench
