// The small drawings of the fixture tests with their parameter files, for the tests that run them again under other
// conditions (records forced into the temporary files, a user break).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "generator_fixture.h"

namespace gentest {

constexpr double kPi = 3.14159265358979323846;

struct Scene {
    const char* name;
    ParamFile (*draw)();  // draws the scene and answers its parameter file
};

inline ParamFile BoxFrontScene() {
    Box({0, 0, 0}, {1, 1, 1});
    return ParamFile::View("0.5 -10 0.5", "0.5 10 0.5");
}

inline ParamFile BoxAtAnAngleScene() {
    Box({0, 0, 0}, {1, 1, 1});
    ParamFile p = ParamFile::View("-10 -20 0.5", "10 20 0.5");
    p.angle = "0";
    return p;
}

inline ParamFile BoxCutScene() {
    Box({0, 0, 0}, {1, 1, 1});
    return ParamFile();
}

inline ParamFile TwoBoxesScene() {
    Box({0, 0, 0}, {1, 1, 1});
    Box({0.5, 2, 0.5}, {1.5, 3, 1.5});
    return ParamFile::View("0 -10 0", "0 10 0");
}

inline ParamFile NestedInsertsScene() {
    Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"CUBE", 70, 0, 10, Point{0, 0, 0}.data(), 0));
    Box({0, 0, 0}, {1, 1, 1}, L"0", 0);
    Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
    Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"ROW", 70, 0, 10, Point{0, 0, 0}.data(), 0));
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"CUBE", 8, L"0", 10, Point{0, 0, 0}.data(), 70, 2, 44, 2.0, 0));
    Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"ROW", 8, L"ABCDEFGH", 10, Point{10, 0, 0}.data(), 41, 1.0, 42, 1.0, 43,
                       2.0, 0));
    ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
    p.offset = "0 0 0";
    return p;
}

inline ParamFile ArcScene() {
    Make(acutBuildList(RTDXF0, L"ARC", 8, L"ABCDEFGH", 10, Point{0, 0, 0}.data(), 40, 1.0, 50, 0.0, 51, kPi, 39, 1.0,
                       0));
    ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
    p.step = "0.5";
    p.offset = "0 0 0";
    return p;
}

inline ParamFile CircleScene() {
    Make(acutBuildList(RTDXF0, L"CIRCLE", 8, L"ABCDEFGH", 10, Point{0, 0, 0}.data(), 40, 1.0, 39, 1.0, 0));
    ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
    p.step = "1";
    p.offset = "0 0 0";
    return p;
}

inline ParamFile BulgedPolylineScene() {
    Make(acutBuildList(RTDXF0, L"POLYLINE", 8, L"ABCDEFGH", 66, 1, 10, Point{0, 0, 0}.data(), 70, 1, 0));
    Make(acutBuildList(RTDXF0, L"VERTEX", 8, L"ABCDEFGH", 10, Point{0, 0, 0}.data(), 42, 1.0, 0));
    Make(acutBuildList(RTDXF0, L"VERTEX", 8, L"ABCDEFGH", 10, Point{2, 0, 0}.data(), 0));
    Make(acutBuildList(RTDXF0, L"VERTEX", 8, L"ABCDEFGH", 10, Point{2, 2, 0}.data(), 42, -1.0, 0));
    Make(acutBuildList(RTDXF0, L"SEQEND", 0));
    ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
    p.mode = "20";
    p.step = "0.5";
    p.offset = "0 -100 0";
    p.clip = "0";
    p.overlap = "0";
    return p;
}

inline ParamFile InvisibleEdgesScene() {
    Face({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, L"ABCDEFGH", 1 | 4);
    ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
    p.offset = "0 0 0";
    return p;
}

inline const std::vector<Scene>& FixtureScenes() {
    static const std::vector<Scene> scenes = {
        {"box front", BoxFrontScene},
        {"box at an angle", BoxAtAnAngleScene},
        {"box cut", BoxCutScene},
        {"two boxes", TwoBoxesScene},
        {"nested inserts", NestedInsertsScene},
        {"arc", ArcScene},
        {"circle", CircleScene},
        {"bulged polyline", BulgedPolylineScene},
        {"invisible edges", InvisibleEdgesScene},
    };
    return scenes;
}

}  // namespace gentest
