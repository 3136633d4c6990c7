// Multicast events: order, removal (also inside a handler), owners that die, statics reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace {

using testing::ElementsAre;

// Not a component, so an event can only drop it through Unsubscribe. Listeners share one calls
// vector, which makes the order between them visible, and the two methods have the same signature
// so that removal by method can be tested.
struct Listener {
  std::string name;
  std::vector<std::string>* calls;
  void Heard(int value) { calls->push_back(name + std::to_string(value)); }
  void Other(int value) { calls->push_back(name + "other" + std::to_string(value)); }
};

class ListeningBehaviour : public Engine::Behaviour {
 public:
  int heard = 0;
  void Heard(int) { ++heard; }
};

TEST(Event, RunsHandlersInSubscriptionOrder) {
  std::vector<std::string> calls;
  Listener a{"a", &calls}, b{"b", &calls};
  Engine::Event<int> event;
  // b is subscribed before a, so an event that sorted or reversed its handlers could not produce
  // the expected order.
  event.Subscribe(&b, &Listener::Heard);
  event.Subscribe(&a, &Listener::Heard);
  event.Subscribe([&](int v) { calls.push_back("lambda" + std::to_string(v)); });
  event.Invoke(7);
  EXPECT_THAT(calls, ElementsAre("b7", "a7", "lambda7"));
}

TEST(Event, RemovalMatchesObjectAndMethodAndIgnoresUnknownOnes) {
  std::vector<std::string> calls;
  Listener a{"a", &calls}, b{"b", &calls};
  Engine::Event<int> event;
  event.Subscribe(&a, &Listener::Heard);
  event.Subscribe(&a, &Listener::Other);
  event.Unsubscribe(&b, &Listener::Heard);  // never added: harmless
  event.Unsubscribe(&a, &Listener::Heard);
  // A lambda cannot be named again for removal the way an object and method can, so the token
  // returned by Subscribe identifies it.
  const Engine::EventToken token = event.Subscribe([&](int) { calls.push_back("lambda"); });
  event.Unsubscribe(token);
  event.Invoke(1);
  // Only the second method of a is left: removing Heard did not take Other with it, although both
  // belong to the same object.
  EXPECT_THAT(calls, ElementsAre("aother1"));
}

TEST(Event, ChangesInsideAHandlerApplyFromTheNextRaise) {
  std::vector<std::string> calls;
  Listener late{"late", &calls};
  Engine::Event<int> event;
  // The token is declared before subscribing because the handler captures it by reference and
  // reads it during the raise, after Subscribe has returned the real value.
  Engine::EventToken self = 0;
  self = event.Subscribe([&](int v) {
    calls.push_back("first" + std::to_string(v));
    event.Unsubscribe(self);
    event.Unsubscribe(&late, &Listener::Heard);
    event.Subscribe([&](int w) { calls.push_back("added" + std::to_string(w)); });
  });
  event.Subscribe(&late, &Listener::Heard);
  // The first raise still calls late, although the handler before it has just removed it, and does
  // not call the new lambda. The second raise sees the changed list, so only "added2" follows.
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("first1", "late1", "added2"));
}

TEST(Event, HandlerMayRaiseTheSameEventAgain) {
  Engine::Event<int> event;
  std::vector<int> seen;
  event.Subscribe([&](int depth) {
    seen.push_back(depth);
    // The nested raise runs the same handler before the outer call has returned. The depth check
    // ends it after 1, 2 and 3.
    if (depth < 3) event.Invoke(depth + 1);
  });
  event.Invoke(1);
  EXPECT_THAT(seen, ElementsAre(1, 2, 3));
}

TEST(Event, SubscriptionOfADestroyedComponentIsNeverCalled) {
  Engine::Scene scene{"Mine"};
  auto& listener = scene.CreateObject("Listener").AddComponent<ListeningBehaviour>();
  int lambdaCalls = 0;
  Engine::Event<int> event;
  event.Subscribe(&listener, &ListeningBehaviour::Heard);
  // The second argument ties the lambda to the listener, since a lambda carries no object whose
  // death the event could notice.
  event.Subscribe([&](int) { ++lambdaCalls; }, &listener);
  event.Invoke(1);
  EXPECT_EQ(listener.heard, 1);
  Engine::Destroy(listener.Owner());
  event.Invoke(2);
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(lambdaCalls, 1);
  // This is asked after the second raise, so it does not show whether the subscriptions go at the
  // destruction or at the next Invoke.
  EXPECT_TRUE(event.Empty()) << "dead subscriptions are dropped";
}

TEST(Event, EmptyEventDoesNothing) {
  Engine::Event<int, float> event;
  EXPECT_TRUE(event.Empty());
  event.Invoke(1, 2.0f);
  EXPECT_EQ(event.Count(), 0u);
}

// Lives at namespace scope and so outlasts a single test, which lets the next two tests check that
// subscriptions do not leak between them.
Engine::StaticEvent<int> gStaticEvent;

TEST(StaticEvent, SubscriptionsSetInOneTest) {
  gStaticEvent.Subscribe([](int) {});
  EXPECT_EQ(gStaticEvent.Count(), 1u);
}

// Depends on the test above having run earlier in the same process; run alone, it passes
// trivially. Neither test clears the event itself.
TEST(StaticEvent, AreGoneInTheNextTest) { EXPECT_TRUE(gStaticEvent.Empty()); }

}  // namespace
