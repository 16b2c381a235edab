// What a caller of qxadssa writes (the parameter file) and what a run drew (a summary, every group in full), for the
// tests and the benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ads.h"

namespace gentest {

namespace fs = std::filesystem;

// The parameter file as the calling module writes it; every field a text line (or lines) of the file.
struct ParamFile {
    std::string title1 = "TITLE12";
    std::string face_linetype = "CONTINUOUS";
    std::string origin = "0 0 0", x_axis = "1 0 0", y_axis = "0 1 0";
    std::string width = "0.5", step = "0.1", spare = "0", angle = "P", offset = "10 0 0";
    std::string mode = "2", clip = "1";
    std::vector<std::string> filters;
    std::vector<std::string> sections = {"-1 0.5 0", "2 0.5 0"};
    std::vector<std::string> directions = {"-1 2 0"};
    std::optional<std::string> overlap;

    // A view (mode 4) from the section point towards the direction point.
    static ParamFile View(const std::string& from, const std::string& towards) {
        ParamFile p;
        p.mode = "4";
        p.sections = {from};
        p.directions = {towards};
        return p;
    }

    std::string Text() const {
        std::string t = "caller\nspare\n" + title1 + "\nT2\nT3\n" + face_linetype + "\n" + origin + "\n" + x_axis +
                        "\n" + y_axis + "\n" + width + "\n" + step + "\n" + spare + "\n" + angle + "\n" + offset +
                        "\n" + mode + "\n" + clip + "\n" + std::to_string(filters.size()) + "\n";
        for (const std::string& f : filters) t += f + "\n";
        t += std::to_string(sections.size()) + "\n";
        for (const std::string& s : sections) t += s + "\n";
        for (const std::string& d : directions) t += d + "\n";
        if (overlap) t += *overlap + "\n";
        return t;
    }
    void Write(const std::string& name = "QX243.INP") const { std::ofstream(name, std::ios::binary) << Text(); }
};

// The entities a run drew, one line each, sorted: kind, layer, colour, linetype and points rounded to 1e-4.
inline std::vector<std::string> Summary(const ads_name after, bool from_start) {
    std::vector<std::string> out;
    ads_name ent;
    int status = from_start ? acdbEntNext(nullptr, ent) : acdbEntNext(after, ent);
    std::string current;
    auto num = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
        return std::string(b);
    };
    auto point = [&](const resbuf* rb) {
        std::string text = "(";
        text += num(rb->resval.rpoint[0]) + "," + num(rb->resval.rpoint[1]) + "," + num(rb->resval.rpoint[2]) + ")";
        return text;
    };
    for (; status == RTNORM; status = acdbEntNext(ent, ent)) {
        resbuf* list = acdbEntGet(ent);
        std::string type, layer, extra, points;
        for (const resbuf* rb = list; rb; rb = rb->rbnext) {
            switch (rb->restype) {
                case 0:
                    type = fs::path(rb->resval.rstring).string();
                    break;
                case 8:
                    layer = fs::path(rb->resval.rstring).string();
                    break;
                case 6:
                    extra += " lt=" + fs::path(rb->resval.rstring).string();
                    break;
                case 62:
                    extra += " c=" + std::to_string(rb->resval.rint);
                    break;
                case 40:
                    extra += " w=" + num(rb->resval.rreal);
                    break;
                case 10:
                case 11:
                    points += ' ';
                    points += point(rb);
                    break;
                default:
                    break;
            }
        }
        acutRelRb(list);
        if (type == "VERTEX") {
            if (!current.empty()) current += points;
        } else if (type == "SEQEND") {
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else if (type == "POLYLINE") {
            current = "POLYLINE " + layer + extra + ":";
        } else {
            // A line's ends in a fixed order, so that a summary does not depend on the direction it was drawn in.
            const std::size_t mid = points.find(" (", 1);
            if (type == "LINE" && mid != std::string::npos && points.substr(mid) < points.substr(0, mid))
                points = points.substr(mid) + points.substr(0, mid);
            out.push_back(type + " " + layer + extra + ":" + points);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every group of every entity made after the marker, in the order made, reals with all their digits: two runs that
// give the same text drew the same bytes.
inline std::string FullDump(const ads_name after, bool from_start) {
    std::string out;
    ads_name ent;
    int status = from_start ? acdbEntNext(nullptr, ent) : acdbEntNext(after, ent);
    for (; status == RTNORM; status = acdbEntNext(ent, ent)) {
        resbuf* list = acdbEntGet(ent);
        for (const resbuf* rb = list; rb; rb = rb->rbnext) {
            const int code = rb->restype;
            if (code == -1 || code == 5 || code == 330) continue;
            char b[128];
            if ((code >= 10 && code < 20) || code == 210)
                std::snprintf(b, sizeof b, " %d:%.17g,%.17g,%.17g", code, rb->resval.rpoint[0], rb->resval.rpoint[1],
                              rb->resval.rpoint[2]);
            else if (code >= 38 && code < 60)
                std::snprintf(b, sizeof b, " %d:%.17g", code, rb->resval.rreal);
            else if ((code >= 60 && code < 80) || (code >= 170 && code < 180))
                std::snprintf(b, sizeof b, " %d:%d", code, rb->resval.rint);
            else if (code >= 0 && code < 10)
                std::snprintf(b, sizeof b, " %d:%s", code, fs::path(rb->resval.rstring).string().c_str());
            else
                std::snprintf(b, sizeof b, " %d:?", code);
            out += b;
        }
        out += "\n";
        acutRelRb(list);
    }
    return out;
}

}  // namespace gentest
