#include "core/startup/startup_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

TEST(ChooseRoad, FollowsTheRequestTable) {
    struct RoadCase {
        bool start;
        bool edit;
        bool check;
        std::int32_t bindKey;
        bool valid;
        Road road;
    };
    const std::vector<RoadCase> cases = {
        {true, false, false, 0, false, Road::OneShot},
        {true, true, true, 1, true, Road::OneShot},
        {true, false, false, 5, false, Road::OneShot},
        {false, false, false, 0, true, Road::OneShot},
        {false, false, true, 0, true, Road::OneShot},
        {false, true, false, 0, true, Road::Interactive},
        {false, true, true, 0, true, Road::Interactive},
        {false, false, false, 3, true, Road::Interactive},
        {false, false, true, 1, true, Road::Interactive},
        {false, false, false, 0, false, Road::Interactive},
        {false, false, true, 0, false, Road::Interactive},
        {false, false, false, 2, false, Road::Interactive},
    };
    for (const RoadCase& c : cases) {
        ServerRequest request;
        request.startFlag = c.start;
        request.editFlag = c.edit;
        request.checkFlag = c.check;
        request.bindKey = c.bindKey;
        EXPECT_EQ(ChooseRoad(request, c.valid), c.road)
            << "start " << c.start << " edit " << c.edit << " check " << c.check << " key "
            << c.bindKey << " valid " << c.valid;
    }
}

TEST(EditorHeading, NamesTheFile) {
    EXPECT_EQ(EditorHeading(true, "c:\\servers\\my.server.tn"), "Edit server (my.server.tn)");
    EXPECT_EQ(EditorHeading(true, "c:\\my servers\\big one.tn"), "Edit server (big one.tn)");
    EXPECT_EQ(EditorHeading(false, "c:new.tn"), "New server (new.tn)");
    EXPECT_EQ(EditorHeading(false, ""), "New server ()");
}

}  // namespace
}  // namespace tarnel
