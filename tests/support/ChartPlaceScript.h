// The answers of flow-chart places from a script, for tests of a chart's walk: each place pops its
// next answer; a place without one answers -2. The places asked are recorded in order.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kvtest {

struct CChartPlaceScript {
    std::map<std::string, std::vector<int>> script;
    std::vector<std::string> visited;

    int Answer(const std::string& place) {
        visited.push_back(place);
        auto it = script.find(place);
        if (it == script.end() || it->second.empty()) return -2;
        const int r = it->second.front();
        it->second.erase(it->second.begin());
        return r;
    }
};

}  // namespace kvtest
