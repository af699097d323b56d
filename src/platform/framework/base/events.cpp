/*
 * Hands the events of a translation to the listeners. A listener joins a process-wide list when it
 * is constructed and leaves it when destroyed; a `Fire` function calls the matching handler on the
 * listeners in the order they joined, and returns when they are done. Handlers therefore run
 * inside the code that fires, and a slow one holds it up.
 */
#include "vorn/events.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::vector<VORNEventListener*>& listeners() {
  // Created on first use, so a listener that is itself a static object can register whatever the
  // order of initialisation.
  static std::vector<VORNEventListener*> all;
  return all;
}

template <class Handler, class... Arguments>
void tell(Handler handler, const Arguments&... arguments) {
  // A handler must not create or destroy a listener, since that would change the vector during
  // this loop.
  for (VORNEventListener* listener : listeners()) (listener->*handler)(arguments...);
}

std::string formatted(const char* format, va_list arguments) {
  constexpr std::size_t longestMessage = 2048;  // what is longer is cut
  char text[longestMessage];
  // Ends the text with a zero even when cutting, which leaves at most 2047 characters.
  std::vsnprintf(text, sizeof text, format, arguments);
  return text;
}

}  // namespace

VORNEventListener::VORNEventListener() { listeners().push_back(this); }
VORNEventListener::~VORNEventListener() { std::erase(listeners(), this); }

void VORCEventBus::Fire(const VORNConversionStageEvent& stage) { tell(&VORNEventListener::OnStage, stage); }

void VORNStartTranslateEntityEvent::Fire(const std::string& stage, const std::string& representation,
                                         int done) {
  tell(&VORNEventListener::OnProgress, stage, representation, done);
}

bool VORNEndTranslateEntityEvent::Fire(VORNResult result, const VORNIdentifier& source,
                                       const VORNIdentifier& made) {
  bool wanted = false;
  // `|=` does not stop at the first true, so later listeners still hear of the entity; one that
  // wants it is enough.
  for (VORNEventListener* listener : listeners()) wanted |= listener->OnEntityMade(result, source, made);
  return wanted;
}

void VORNEndProcessEntityEvent::Fire(const VORNIdentifier& source, const VORNIdentifiers& results) {
  tell(&VORNEventListener::OnEntityProcessed, source, results);
}

void VORNConversionSummaryEvent::Fire(int total, int good, const std::string& connector,
                                      const std::vector<std::string>& faulty) {
  // The names come before the counts, so a listener has them all when `OnBodiesChecked` arrives.
  for (const std::string& name : faulty) tell(&VORNEventListener::OnFaultyBody, name);
  tell(&VORNEventListener::OnBodiesChecked, total, good, connector);
}

void VORNStartTranslationTaskEvent::Fire(const std::string& sourceType, const std::string& targetType) {
  tell(&VORNEventListener::OnTaskStart, sourceType, targetType);
}

void VORNEndTranslationTaskEvent::Fire(VORNResult result) { tell(&VORNEventListener::OnTaskEnd, result); }
void VORNMessageEvent::Fire(const std::string& text) { tell(&VORNEventListener::OnMessage, text); }
void VORNWarningEvent::Fire(const std::string& text) { tell(&VORNEventListener::OnWarning, text); }
void VORNLossEvent::Fire(VORNLossKind kind, const std::string& text) {
  tell(&VORNEventListener::OnLoss, kind, text);
}

void VORNWarning::Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  // Joins the path of warnings fired directly, so listeners cannot tell the two apart.
  VORNWarningEvent::Fire(text);
}

void VORNError::Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  // Errors have no event class in between and go straight to the listeners.
  tell(&VORNEventListener::OnError, text);
}
