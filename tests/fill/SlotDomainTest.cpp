/*
 * Checks TSlotDomain against a plain vector of word numbers that is filtered one word at a time.
 * The fixture builds a word list and a letter index over it. Each test then applies the same step
 * to the domain and to the plain vector, and expectSame compares everything the two can report.
 * The domain's letter queries take the index as an argument, so the list, the index and both
 * models must describe the same words.
 */
#include "fill/SlotDomain.h"

#include "FillTestSupport.h"
#include "fill/WordSlot.h"
#include "words/AutoWordList.h"

#include <gtest/gtest.h>

namespace {

// The list, the open patterns and the test slot all use this length, so positions run from 0 to 4.
constexpr int Length = 5;

/// The words a domain should hold, kept as a plain list and filtered word by word.
class NaiveDomain
{
public:
    explicit NaiveDomain(const TAutoWordList &list) : list_(list)
    {
        // Word numbers go in ascending and erasing keeps their order, which matters because
        // expectSame compares the vector with Members() element by element.
        for (int w = 0; w < list.Count(); ++w)
            words_.push_back(w);
    }

    void Keep(int pos, const TLetterSet &allowed)
    {
        std::erase_if(words_, [&](int w) { return !allowed.test(list_.Word(w)[pos]); });
    }
    void Remove(int word) { std::erase(words_, word); }
    const std::vector<int> &Words() const { return words_; }
    TLetterSet LettersAt(int pos) const
    {
        TLetterSet letters;
        for (const int w : words_)
            letters.set(list_.Word(w)[pos]);
        return letters;
    }

private:
    // Held by reference, so the list must outlive this object.
    const TAutoWordList &list_;
    std::vector<int> words_;
};

class SlotDomainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the list is built from the base and the index from the list. The
        // fields are declared in the same order, so they are destroyed in reverse.
        base_ = MakeWordList(folder_.File("words.lst"), DictionaryWords(1));
        list_ = std::make_unique<TAutoWordList>(Length, *base_, 0, false, TRandomBelow{});
        index_ = std::make_unique<TLetterIndex>(*list_);
        // 64 * 20 is 1280 words. With a shorter list the tests would not reach domains of many
        // blocks, so setup stops here.
        ASSERT_GT(list_->Count(), 64 * 20) << "the domain spans many blocks";
    }

    /// A random set of letters A-Z, each taken with probability share/26.
    TLetterSet randomLetters(TRandomGenerator &random, int share) const
    {
        TLetterSet letters;
        // With share 24 about 24 of the 26 letters are taken, with share 2 about two. The set can
        // also come out empty, which empties a domain filtered by it.
        for (int c = 'A'; c <= 'Z'; ++c)
            if (static_cast<int>(random.Below(26)) < share)
                letters.set(c);
        return letters;
    }

    void expectSame(const TSlotDomain &domain, const NaiveDomain &naive) const
    {
        ASSERT_EQ(domain.Members(), naive.Words());
        EXPECT_EQ(domain.Count(), static_cast<int>(naive.Words().size()));
        for (int pos = 0; pos < Length; ++pos) {
            const TLetterSet letters = naive.LettersAt(pos);
            EXPECT_EQ(domain.LettersAt(*index_, pos), letters) << "position " << pos;
            EXPECT_FALSE(domain.HasLetterOutside(*index_, pos, letters));
            for (int c = 'A'; c <= 'Z'; ++c) {
                // Leaving one letter out of the exact set must be noticed only if some word has
                // that letter here. For a letter no word has, the set is unchanged and the answer
                // stays false.
                TLetterSet without = letters;
                without.reset(c);
                EXPECT_EQ(domain.HasLetterOutside(*index_, pos, without), letters.test(c));
            }
        }
        // A slot crossed at every square reads the letters its own way once few words are left.
        TWordSlot slot(0, 0, wdAcross, std::string(Length, UnfilledLetterCode), {});
        for (auto &position : slot.Positions)
            position.Crossing = 0;
        slot.List = list_.get();
        slot.Index = index_.get();
        slot.Domain = domain;
        for (int pos = Length - 1; pos >= 0; --pos)
            EXPECT_EQ(slot.LettersAt(pos), naive.LettersAt(pos)) << "slot position " << pos;
        for (int c = 'A'; c <= 'Z'; ++c) {
            int count = 0;
            // Holds the last match, so it is used only when the count is 1. For no match and for
            // several the expected answer is -1.
            int only = -1;
            for (const int w : naive.Words())
                if (list_->Word(w)[0] == c) {
                    ++count;
                    only = w;
                }
            EXPECT_EQ(domain.CountWithLetter(*index_, 0, static_cast<unsigned char>(c), 1000000),
                      count);
            EXPECT_EQ(domain.OnlyWithLetter(*index_, 0, static_cast<unsigned char>(c)),
                      count == 1 ? only : -1);
        }
    }

    FillTempFolder folder_;
    std::unique_ptr<TWordList> base_;
    std::unique_ptr<TAutoWordList> list_;
    std::unique_ptr<TLetterIndex> index_;
};

// Filters from a whole list down to a handful of words, through dense and sparse domains, each
// step checked against filtering word by word (and a slot's letters read from its few words);
// the version changes exactly when the words do.
TEST_F(SlotDomainTest, FiltersAgreeWithWordByWordFiltering)
{
    const struct
    {
        uint32_t Seed;
        // A high share drops few words per step and keeps the domain dense; a low share thins it
        // out within a few steps.
        int Share;
    } cases[] = {{1, 24}, {2, 20}, {3, 13}, {4, 6}, {5, 2}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Seed);
        TRandomGenerator random(test.Seed);
        TSlotDomain domain =
            TSlotDomain::Matching(*index_, std::string(Length, UnfilledLetterCode));
        NaiveDomain naive(*list_);
        expectSame(domain, naive);
        // Stops at an empty domain, since the removal step has to draw an existing word.
        for (int step = 0; step < 12 && !domain.Empty(); ++step) {
            const uint64_t version = domain.Version();
            const int before = domain.Count();
            const int pos = static_cast<int>(random.Below(Length));
            bool changed = false;
            // Steps 3, 7 and 11 remove a single word; the others filter one random position by
            // letters.
            if (step % 4 == 3) {
                const int word = naive.Words()[random.Below(naive.Words().size())];
                changed = domain.Remove(word);
                naive.Remove(word);
            } else {
                const TLetterSet allowed = randomLetters(random, test.Share);
                changed = domain.KeepLetters(*index_, pos, allowed);
                naive.Keep(pos, allowed);
            }
            // Both operations can only take words away, so an equal count means the same words.
            EXPECT_EQ(changed, domain.Count() != before);
            EXPECT_EQ(domain.Version() != version, changed);
            expectSame(domain, naive);
        }
    }
}

TEST_F(SlotDomainTest, KeepLetterMatchesOneLetter)
{
    TSlotDomain domain = TSlotDomain::Matching(*index_, std::string(Length, UnfilledLetterCode));
    NaiveDomain naive(*list_);
    TLetterSet only;
    only.set('E');
    EXPECT_TRUE(domain.KeepLetter(*index_, 1, 'E'));
    naive.Keep(1, only);
    expectSame(domain, naive);
    // Repeating the filter finds nothing left to drop, so it reports no change.
    EXPECT_FALSE(domain.KeepLetter(*index_, 1, 'E'));
    // No word contains '#', so this drops every remaining word and reports a change.
    EXPECT_TRUE(domain.KeepLetter(*index_, 2, '#'));
    EXPECT_TRUE(domain.Empty());
}

} // namespace
