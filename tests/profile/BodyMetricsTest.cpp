// The body-metric computations on their own: the worked values and the edges of each rule.

#include <gtest/gtest.h>

#include <optional>

#include "profile/BodyMetrics.h"

namespace tarvelo {
namespace {

struct StandardCase {
    double height;
    Sex sex;
    const char* weight;
    const char* weightClass;
    const char* range;
};

TEST(StandardWeight, ClassAndRange) {
    const StandardCase cases[] = {
        // Worked values.
        {170, Sex::Male, "65", "体重正常", "56.7～69.3"},
        {170, Sex::Male, "70", "体重过重", "56.7～69.3"},
        {170, Sex::Male, "76", "体重肥胖", "56.7～69.3"},
        {180, Sex::Male, "77", "体重正常", "63～77"},  // exactly 10 % above
        {180, Sex::Male, "84", "体重过重", "63～77"},  // exactly 20 % above
        {180, Sex::Male, "56", "体重过轻", "63～77"},  // exactly 20 % below
        {180, Sex::Male, "55", "体重瘦弱", "63～77"},
        {160, Sex::Female, "40", "体重过轻", "43.2～52.8"},  // same 80 cm offset: S = 48
        // Further edges.
        {180, Sex::Male, "63", "体重正常", "63～77"},  // exactly 10 % below
        {180, Sex::Male, "", "体重瘦弱", "63～77"},    // empty weight counts as 0
        {80, Sex::Male, "70", "体重肥胖", "0～0"},     // S = 0: infinite ratio
        {80, Sex::Male, "0", "体重瘦弱", "0～0"},      // S = 0 and W = 0: not a number
        {175, Sex::None, "70", "体重肥胖", "0～0"},    // no sex: S = 0 whatever the height
        // An absurd height: the range keeps ten significant digits, no binary noise.
        {1e20, Sex::Male, "70", "体重瘦弱", "63000000000000000000～77000000000000000000"},
    };
    for (const StandardCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " cm, " << c.weight << " kg");
        const StandardWeight result = standardWeight(c.height, c.sex, QString::fromUtf8(c.weight));
        EXPECT_EQ(result.weightClass, QString::fromUtf8(c.weightClass));
        EXPECT_EQ(result.range, QString::fromUtf8(c.range));
    }
}

struct BasalCase {
    Sex sex;
    const char* bracket;
    const char* weight;
    std::optional<double> rate;
};

TEST(BasalMetabolicRate, EquationByBracketAndSex) {
    const BasalCase cases[] = {
        {Sex::Male, ">18-30", "70", 1750},
        {Sex::Female, ">18-30", "70", 1525},
        {Sex::Male, ">3-10", "20", 949},
        {Sex::Female, ">30-60", "60", 1351},
        {Sex::Male, "0-3", "12.5", 707.25},
        {Sex::Female, ">10-18", "55.5", 1423.1},
        {Sex::Male, ">60", "60", 1297},
        {Sex::Female, ">60", "60", 1226},
        // No equation applies: the caller keeps the previous rate.
        {Sex::Male, "", "70", std::nullopt},
        {Sex::Male, "18-30", "70", std::nullopt},
        {Sex::None, ">18-30", "70", std::nullopt},
        {Sex::Male, ">18-30", "", std::nullopt},
    };
    for (const BasalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bracket << ", " << c.weight << " kg");
        const auto rate =
            basalMetabolicRate(c.sex, QString::fromUtf8(c.bracket), QString::fromUtf8(c.weight));
        ASSERT_EQ(rate.has_value(), c.rate.has_value());
        if (rate && c.rate) {
            EXPECT_NEAR(*rate, *c.rate, 1e-9);
        }
    }
}

struct RequirementCase {
    double basal;
    Sex sex;
    const char* activityText;  // what a man's level is read from
    int activityIndex;         // what a woman's level is read from
    const char* previous;      // the requirement box before
    const char* requirement;   // nullptr: the box keeps its text
    const char* range;         // nullptr: the box keeps its text
};

TEST(DailyRequirement, FactorRangeAndFloor) {
    const RequirementCase cases[] = {
        // Worked values. A man's level comes from the text, a woman's from the position,
        // so each row gives the other input a misleading value.
        {1750, Sex::Male, "轻量", 2, "", "2712.5", "1712.5～2212.5"},
        {1750, Sex::Male, "中量", 0, "", "3115", "2115～2615"},
        {1750, Sex::Male, "大量", 0, "", "3675", "2675～3175"},
        {1525, Sex::Female, "大量", 0, "", "2379", "1379～1879"},
        {1525, Sex::Female, "轻量", 2, "", "2775.5", "1775.5～2275.5"},
        {1264, Sex::Female, "", 0, "", "1971.84", "1100"},
        // The floor test at 2100: exactly 2100 keeps the range, just below shows the floor.
        {1000, Sex::Male, "大量", -1, "", "2100", "1100～1600"},
        {999.99, Sex::Male, "大量", -1, "", "2099.979", "1100"},
        {0, Sex::Male, "轻量", 0, "", "0", "1100"},
        // No level found: nothing is computed; the floor test reads the previous text.
        {1750, Sex::Male, "", 0, "2100", nullptr, nullptr},
        {1750, Sex::Male, "其他", 0, "2099.9", nullptr, "1100"},
        {1750, Sex::Female, "轻量", -1, "", nullptr, "1100"},
        {1750, Sex::Female, "轻量", 3, "3000", nullptr, nullptr},
        // No sex: nothing at all, not even the floor.
        {1750, Sex::None, "轻量", 0, "", nullptr, nullptr},
    };
    for (const RequirementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.basal << " kcal, level " << c.activityText << "/"
                                        << c.activityIndex << ", before " << c.previous);
        const DailyRequirement result =
            dailyRequirement(c.basal, c.sex, QString::fromUtf8(c.activityText), c.activityIndex,
                             QString::fromUtf8(c.previous));
        EXPECT_EQ(result.requirement.has_value(), c.requirement != nullptr);
        if (result.requirement && c.requirement) {
            EXPECT_EQ(*result.requirement, QString::fromUtf8(c.requirement));
        }
        EXPECT_EQ(result.intakeRange.has_value(), c.range != nullptr);
        if (result.intakeRange && c.range) {
            EXPECT_EQ(*result.intakeRange, QString::fromUtf8(c.range));
        }
    }
}

TEST(DailyPlan, FifthOfRequirementRoundedDown) {
    EXPECT_EQ(dailyPlan(1832.5), 366);
    EXPECT_EQ(dailyPlan(2712.5), 542);
    EXPECT_EQ(dailyPlan(1835), 367);
    EXPECT_EQ(dailyPlan(0), 0);
    EXPECT_EQ(planCaption(366), QStringLiteral("今日计划热量储存减少366大卡"));
}

struct MarkerCase {
    const char* initial;
    const char* target;
    const char* latest;
    int markerX;
    const char* label;
};

TEST(MarkerPlacement, BetweenInitialAndTarget) {
    const MarkerCase cases[] = {
        {"80", "60", "75", 304, "75 公斤"},      // worked example
        {"80", "60", "80", 124, "80 公斤"},      // at the initial weight: left end
        {"80", "60", "60", 844, "60 公斤"},      // at the target: right end
        {"80", "60", "55", 1024, "55 公斤"},     // below the target: beyond the right end
        {"80", "60", "85.1", -59, "85.1 公斤"},  // above the initial: truncated toward zero
        {"60", "80", "65", 304, "65 公斤"},      // gaining towards a higher target
        // No weight recorded: left end, showing the initial weight.
        {"80", "60", "", 124, "80 公斤"},
        // Target equal to the initial weight: no ratio, left end.
        {"80", "80", "75", 124, "75 公斤"},
        {"80", "80", "", 124, "80 公斤"},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial << " -> " << c.target << ", at " << c.latest);
        const MarkerPlacement p = markerPlacement(
            QString::fromUtf8(c.initial), QString::fromUtf8(c.target), QString::fromUtf8(c.latest));
        EXPECT_EQ(p.markerX, c.markerX);
        EXPECT_EQ(p.labelX, c.markerX + 50);
        EXPECT_EQ(p.labelText, QString::fromUtf8(c.label));
    }
}

TEST(MarkerPlacement, FarOffWeightsStayRepresentable) {
    // A target a hair from the initial weight makes a huge ratio; it must not overflow.
    const MarkerPlacement p = markerPlacement(u"80", u"80.000001", u"1000");
    EXPECT_GT(p.markerX, 844);
    EXPECT_EQ(p.labelX, p.markerX + 50);
}

struct FormCase {
    ProfileForm form;
    bool checkName;
    FormProblem problem;
};

TEST(ProfileFormCheck, CompletenessThenNameThenNumbers) {
    const QString reserved = QStringLiteral("未登陆");
    const FormCase cases[] = {
        {{"张三", "170", ">18-30", "80", "60"}, true, FormProblem::None},
        {{"张三", " 170.5 ", ">18-30", "80.5", "60."}, true, FormProblem::None},
        {{"", "170", ">18-30", "80", "60"}, true, FormProblem::Incomplete},
        {{"张三", "", ">18-30", "80", "60"}, true, FormProblem::Incomplete},
        {{"张三", "170", "", "80", "60"}, true, FormProblem::Incomplete},
        {{"张三", "170", ">18-30", "", "60"}, true, FormProblem::Incomplete},
        {{"张三", "170", ">18-30", "80", ""}, true, FormProblem::Incomplete},
        // Completeness is told before anything else.
        {{reserved, "abc", ">18-30", "80", ""}, true, FormProblem::Incomplete},
        {{reserved, "170", ">18-30", "80", "60"}, true, FormProblem::ReservedName},
        {{reserved, "abc", ">18-30", "80", "60"}, true, FormProblem::ReservedName},
        {{reserved, "170", ">18-30", "80", "60"}, false, FormProblem::None},
        {{"张三", "abc", ">18-30", "80", "60"}, true, FormProblem::NotANumber},
        {{"张三", "170", ">18-30", "0", "60"}, true, FormProblem::NotANumber},
        {{"张三", "170", ">18-30", "80", "-60"}, true, FormProblem::NotANumber},
        {{"张三", "170cm", ">18-30", "80", "60"}, true, FormProblem::NotANumber},
        {{"张三", "170", ">18-30", "1e2", "60"}, true, FormProblem::NotANumber},
        {{"张三", "170", ">18-30", "80", "."}, true, FormProblem::NotANumber},
        {{"张三", "170", ">18-30", "80", " "}, true, FormProblem::NotANumber},
        // Numbers a person can have: the ends of each range are in it.
        {{"张三", "50", ">18-30", "20", "300"}, true, FormProblem::None},
        {{"张三", "250", ">18-30", "300", "20"}, false, FormProblem::None},
        {{"张三", "3", ">18-30", "80", "60"}, true, FormProblem::HeightOutOfRange},
        {{"张三", "49.9", ">18-30", "80", "60"}, true, FormProblem::HeightOutOfRange},
        {{"张三", "250.01", ">18-30", "80", "60"}, false, FormProblem::HeightOutOfRange},
        {{"张三", "400", ">18-30", "80", "60"}, true, FormProblem::HeightOutOfRange},
        {{"张三", "170", ">18-30", "700", "60"}, true, FormProblem::InitialWeightOutOfRange},
        {{"张三", "170", ">18-30", ".5", "60"}, true, FormProblem::InitialWeightOutOfRange},
        {{"张三", "170", ">18-30", "19.99", "60"}, false, FormProblem::InitialWeightOutOfRange},
        {{"张三", "170", ">18-30", "80", "300.5"}, true, FormProblem::TargetWeightOutOfRange},
        {{"张三", "170", ">18-30", "80", "10"}, true, FormProblem::TargetWeightOutOfRange},
        // Every field a number before any range is told; then the fields in the form's order.
        {{"张三", "3", ">18-30", "80", "abc"}, true, FormProblem::NotANumber},
        {{"张三", "400", ">18-30", "700", "10"}, true, FormProblem::HeightOutOfRange},
        {{"张三", "170", ">18-30", "700", "10"}, true, FormProblem::InitialWeightOutOfRange},
        // A pasted line break or any other control character in a name is refused at
        // registration; an update does not change the name, so it is not looked at there.
        {{"张\n三", "170", ">18-30", "80", "60"}, true, FormProblem::ControlCharacter},
        {{"张三\r", "170", ">18-30", "80", "60"}, true, FormProblem::ControlCharacter},
        {{"张\t三", "170", ">18-30", "80", "60"}, true, FormProblem::ControlCharacter},
        {{"张\x7f三", "170", ">18-30", "80", "60"}, true, FormProblem::ControlCharacter},
        {{QStringLiteral("张\u2028三"), "170", ">18-30", "80", "60"},
         true,
         FormProblem::ControlCharacter},
        {{"张\n三", "abc", ">18-30", "80", "60"}, true, FormProblem::ControlCharacter},
        {{"张\n三", "170", ">18-30", "80", ""}, true, FormProblem::Incomplete},
        {{"张\n三", "170", ">18-30", "80", "60"}, false, FormProblem::None},
        {{"张  三", "170", ">18-30", "80", "60"}, true, FormProblem::None},
        {{"<b>粗</b>", "170", ">18-30", "80", "60"}, true, FormProblem::None},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.form.name.toStdString() << " / " << c.form.height.toStdString() << " / "
                     << c.form.initialWeight.toStdString() << " / "
                     << c.form.targetWeight.toStdString());
        EXPECT_EQ(checkProfileForm(c.form, c.checkName), c.problem);
    }
}

TEST(ProfileFormCheck, AnUpdateIsOfTheLoggedInUserUnderTheirOwnName) {
    const QString user = QStringLiteral("小林");
    const struct {
        ProfileForm form;
        FormProblem problem;
    } cases[] = {
        {{"小林", "160", ">18-30", "55", "50"}, FormProblem::None},
        {{QStringLiteral("\u3000小林 "), "160", ">18-30", "55", "50"}, FormProblem::None},
        {{"阿美", "160", ">18-30", "55", "50"}, FormProblem::NotTheUser},
        {{"小林林", "160", ">18-30", "55", "50"}, FormProblem::NotTheUser},
        {{"小", "160", ">18-30", "55", "50"}, FormProblem::NotTheUser},
        {{"小\n林", "160", ">18-30", "55", "50"}, FormProblem::NotTheUser},
        // Completeness first, then the name, then the numbers, as at registration.
        {{"", "160", ">18-30", "55", "50"}, FormProblem::Incomplete},
        {{"阿美", "", ">18-30", "55", "50"}, FormProblem::Incomplete},
        {{"阿美", "abc", ">18-30", "700", "50"}, FormProblem::NotTheUser},
        {{"小林", "abc", ">18-30", "55", "50"}, FormProblem::NotANumber},
        {{"小林", "160", ">18-30", "700", "50"}, FormProblem::InitialWeightOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form.name.toStdString() + " / " + c.form.height.toStdString());
        EXPECT_EQ(checkProfileUpdate(c.form, user), c.problem);
    }
}

TEST(ProfileFormCheck, RangeMessagesNameTheFieldAndItsRange) {
    EXPECT_EQ(formProblemMessage(FormProblem::HeightOutOfRange),
              QStringLiteral("身高须在50～250公分之间"));
    EXPECT_EQ(formProblemMessage(FormProblem::InitialWeightOutOfRange),
              QStringLiteral("初始体重须在20～300公斤之间"));
    EXPECT_EQ(formProblemMessage(FormProblem::TargetWeightOutOfRange),
              QStringLiteral("目标体重须在20～300公斤之间"));
}

TEST(ProfileFormCheck, NamesLoseTheBlanksAroundThem) {
    const struct {
        QString typed;
        QString name;
    } cases[] = {
        {QStringLiteral("张三"), QStringLiteral("张三")},
        {QStringLiteral(" 张三 "), QStringLiteral("张三")},
        {QStringLiteral("\t张三\n"), QStringLiteral("张三")},          // a pasted line
        {QStringLiteral("\u3000张三\u3000"), QStringLiteral("张三")},  // full-width blanks
        {QStringLiteral("张  三"), QStringLiteral("张  三")},          // inner blanks stay
        {QStringLiteral("Alice Bo "), QStringLiteral("Alice Bo")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanName(c.typed), c.name) << c.typed.toStdString();
    }
}

}  // namespace
}  // namespace tarvelo
