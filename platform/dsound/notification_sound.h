// The desktop's short notification sound (what MessageBeep plays): a soft
// two-tone chime mixed on an engine of its own, opened at the first beep.
#pragma once

namespace platform::dsound {

// Starts the chime, or lets one that is playing go on. Without an audio
// device it does nothing; it never waits for the sound.
void PlayNotificationSound();

// Closes the chime's engine, so the next chime opens one on the output the
// tests chose.
void CloseNotificationSound();

} // namespace platform::dsound
