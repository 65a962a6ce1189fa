// Observation hook of the message function, for tests and tools that need to
// see every message whether or not an application runs. The observer sees
// the text before it is routed; routing is unchanged.
#pragma once

#include <functional>

class QString;

using MessageObserver = std::function<void(const QString& text, bool newline)>;

// Installs the observer (an empty one removes it) and returns the former.
MessageObserver setMessageObserver(MessageObserver observer);
