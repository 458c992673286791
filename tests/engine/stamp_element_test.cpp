/*
 * Stamps one element for each letter in kKindTable, named by that letter and a 1, and expects
 * StampElement to accept it; an element named Z1 must be refused.
 */
#include "engine/stamp_element.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

TEST(StampElement, KnowsEveryKindLetterAndNoOther) {
  EngineFixture f;
  f.Node("1");
  f.Node("2");
  ASSERT_TRUE(f.Finish());
  for (const KindInfo& info : kKindTable) {
    Element e;
    const char name[] = {info.letter, '1', '\0'};
    e.name.Set(name);
    e.a = 1;
    e.b = 2;
    e.y = 'D';
    e.value[0] = 1;
    EXPECT_TRUE(StampElement(e, f.Context())) << info.letter;
  }
  Element unknown;
  unknown.name.Set("Z1");
  EXPECT_FALSE(StampElement(unknown, f.Context()));
}

}  // namespace
