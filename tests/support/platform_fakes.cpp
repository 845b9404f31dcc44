// The build puts src/platform/*.cpp into the game and tests/**/*.cpp into the test program; the
// fakes under src/platform/testing/ are in neither list and must stay out of the game, so the test
// program compiles them here.
#include "platform/testing/fake_advertising_service.cpp"     // NOLINT(bugprone-suspicious-include)
#include "platform/testing/fake_social_network_service.cpp"  // NOLINT(bugprone-suspicious-include)
