#include "slots/engine/PaylineAdditionalOptions.h"

#include "slots/engine/CSLine.h"
#include "slots/engine/IPaylineRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using T = CSSymbolType;

class FakeRun : public IPaylineRun {
public:
    FakeRun(const CSLine* line, std::vector<CSSymbolType> types)
        : _line(line)
        , _types(std::move(types))
    {
    }
    const CSLine* RunLine() const override { return _line; }
    int RunCount() const override { return static_cast<int>(_types.size()); }
    CSSymbolType RunSymbolType(int index) const override { return _types[static_cast<size_t>(index)]; }

private:
    const CSLine* _line;
    std::vector<CSSymbolType> _types;
};

TEST(PaylineAdditionalOptionsTest, FiveInRow)
{
    struct Case {
        std::vector<CSSymbolType> run;
        bool expected;
    };
    for (Case const& c : {
             Case { { T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5 }, true },
             Case { { T::Symbol_5, T::SymbolWild, T::Symbol_5, T::SymbolWild, T::SymbolWild }, true },
             Case { { T::SymbolWild, T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5 }, false },
             Case { { T::SymbolWild, T::SymbolWild, T::SymbolWild, T::SymbolWild, T::SymbolWild }, false },
             Case { { T::SymbolScatter, T::SymbolScatter, T::SymbolScatter, T::SymbolScatter, T::SymbolScatter }, false },
             Case { { T::Symbol_Bonus, T::Symbol_Bonus, T::Symbol_Bonus, T::Symbol_Bonus, T::Symbol_Bonus }, false },
             Case { { T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5 }, false },
             Case { { T::Symbol_5, T::Symbol_5, T::Symbol_6, T::Symbol_5, T::Symbol_5 }, false },
         }) {
        FakeRun const run(nullptr, c.run);
        EXPECT_EQ(PaylineAdditionalOptions::isFiveInRow(run), c.expected) << testing::PrintToString(c.run.size());
        EXPECT_EQ(PaylineAdditionalOptions::isFiveInRow(c.run), c.expected);
    }
}

TEST(PaylineAdditionalOptionsTest, IsStraight)
{
    CSLine const top { 2, { { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 } }, "", {} };
    CSLine const vee { 4, { { 0, 2 }, { 1, 1 }, { 2, 0 }, { 3, 1 }, { 4, 2 } }, "", {} };
    CSLine const lastDiffers { 9, { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 0 } }, "", {} };
    EXPECT_TRUE(PaylineAdditionalOptions::IsStraight(FakeRun(&top, {})));
    EXPECT_FALSE(PaylineAdditionalOptions::IsStraight(FakeRun(&vee, {})));
    EXPECT_FALSE(PaylineAdditionalOptions::IsStraight(FakeRun(&lastDiffers, {})));
    EXPECT_FALSE(PaylineAdditionalOptions::IsStraight(FakeRun(nullptr, {}))); // scatter and bonus lines
    CSLine const empty;
    EXPECT_FALSE(PaylineAdditionalOptions::IsStraight(&empty));
}

} // namespace
