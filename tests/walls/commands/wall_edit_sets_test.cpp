// Every wall-editing command gives back the host's selection sets it took, whether it edited or was cancelled, and
// leaves each wall part's member list naming exactly the entities that carry its group.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "wall_session.h"

namespace {

using wallcommands::WallSession;

// The name ends up in the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
struct SetsCase {
    const char* name;
    const wchar_t* script;
};
// The picks rely on the walls of DrawWalls: 2,5.15 lies on the left side of the wall along y 5,
// which is 0.15 from its axis.
const SetsCase kCases[] = {
    {"Gap", L"qx702x\n2.5,0.15\nclick accept\n"},
    {"GapCancelled", L"qx702x\n2.5,0.15\ncancel\n"},
    {"Crossing", L"qx704x\nclick accept\n2,5.15\n5.15,4\n"},
    {"Connection", L"qx704x\nclick img_butt_cross_conn\n2,5.15\n5.15,4\n8,8\n"},
    {"Angle", L"qx704x\nclick img_butt_cross_angle\n2,5.15\n5.15,4\n5.15,8\n"},
    {"Connect", L"qx712x\n5.15,8\n\n2,5.15\n"},
    {"ConnectEscaped", L"qx712x\n5.15,8\n\n<esc>\n"},
    {"Join", L"qx704x\nclick accept\n2,5.15\n5.15,4\nqx701x\n2,5.15\n8,5.15\n"},
    {"Polygon", L"qx718x\n2,0.15\n\n4,-1\n6,-1\n6,1\n4,1\n\n"},
    {"Faces", L"qx719x\n2,0.15\n\nclick get_up_face\nclick accept\n"},
    {"Divide", L"qx717x\n5,20.15\nclick seg_num_rad_key\nset seg_num_edt_key 6\nclick accept\n"},
};
struct EditSets : WallSession, testing::WithParamInterface<SetsCase> {
    // A straight wall, two crossing walls and an arc wall.
    static bool DrawWalls() {
        // QX_050_5 is 0 while the second and third walls are drawn, so they run through each other
        // uncut at 5,5 and the qx704 scripts still have a crossing to make.
        return Run(
            L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\n(setq QX_050_5 0)\n"
            L"qx050-00x\nclick accept\n0,5\n10,5\nFinish\nqx050-00x\nclick accept\n5,3\n5,9\nFinish\n"
            L"(setq QX_050_5 1)\nqx050-00x\nclick accept\n0,15\nArc\nclick last_point_point\n5,20\n10,15\n"
            L"Finish\n");
    }
    // The handles of the living entities listed in the part's xrecord of the store "QCHK_HANDLE".
    static std::set<std::wstring> PartMembers(const std::wstring& group) {
        std::set<std::wstring> members;
        ads_name nod, store{0, 0};
        if (acdbNamedObjDict(nod) != RTNORM) return members;
        resbuf* found = acdbDictSearch(nod, L"QCHK_HANDLE", 0);
        // Group -1 holds the entity name of the store; both its halves are copied out because the
        // list is released before the store is searched.
        for (resbuf* rb = found; rb; rb = rb->rbnext)
            if (rb->restype == -1) store[0] = rb->resval.rlname[0], store[1] = rb->resval.rlname[1];
        acutRelRb(found);
        resbuf* part = acdbDictSearch(store, group.c_str(), 0);
        bool listed = false;  // inside (102 "{QUAVEX_PART") ... (102 "}")
        for (resbuf* rb = part; rb; rb = rb->rbnext) {
            // Each 102 sets the flag anew, so a 330 outside the part's own braces, such as an
            // owner or reactor, is not taken for a member.
            if (rb->restype == 102) listed = std::wstring(rb->resval.rstring) == L"{QUAVEX_PART";
            if (rb->restype != 330 || !listed) continue;
            // An erased entity gives no data here, so a stale entry in the list adds no handle.
            resbuf* data = acdbEntGet(rb->resval.rlname);
            for (resbuf* d = data; d; d = d->rbnext)
                if (d->restype == 5) members.insert(d->resval.rstring);
            acutRelRb(data);
        }
        acutRelRb(part);
        return members;
    }
    // The handles of the entities carrying the group's xdata.
    static std::set<std::wstring> Carriers(const std::wstring& group) {
        std::set<std::wstring> carriers;
        ForEach([&](const ads_name, resbuf* data) {
            std::wstring handle;
            bool carries = false;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 5) handle = rb->resval.rstring;
                if (rb->restype == 1001 && group == rb->resval.rstring) carries = true;
            }
            // Decided after the whole list is read, so the handle and the 1001 may come in either
            // order.
            if (carries) carriers.insert(handle);
        });
        return carriers;
    }
};

TEST_P(EditSets, AreGivenBack) {
    ASSERT_TRUE(DrawWalls());
    // Counted after drawing, so only sets taken by the script itself can make a difference.
    const int before = qx::open_selection_set_count();
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_EQ(qx::open_selection_set_count(), before) << Transcript();
}

TEST_P(EditSets, PartsListTheirMembers) {
    ASSERT_TRUE(DrawWalls());
    ASSERT_TRUE(Run(GetParam().script));
    // The groups are read after the edit, so parts it made are checked too. Equal sets fail both a
    // carrier missing from the list and a listed entity without the group's xdata.
    for (const auto& group : Groups()) EXPECT_EQ(PartMembers(group), Carriers(group)) << group;
}

// Both tests run for each row, under names such as Walls/EditSets.AreGivenBack/Gap.
INSTANTIATE_TEST_SUITE_P(Walls, EditSets, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SetsCase>& info) { return std::string(info.param.name); });

}  // namespace
