// A* over the road grid.
#include "content/RoadGraph.h"

#include <algorithm>
#include <limits>
#include <functional>

using engine::Vector3;

namespace {

// Projects p on the line through a and b, then clamps to the ends. For a = (0, 0, 0), b = (10, 0,
// 0) and p = (3, 0, 4), t is 30 / 100 and the result (3, 0, 0). The ends must differ, or the
// division is by zero.
Vector3 NearestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float t = Vector3::Dot(p - a, ab) / ab.sqrMagnitude();
    return a + ab * std::clamp(t, 0.0f, 1.0f);
}

// The right-hand side of travel along `direction` on the ground plane (y up).
Vector3 RightOf(Vector3 direction) {
    // Travel along +z gives +x, and travel along +x gives -z.
    Vector3 flat(direction.x, 0, direction.z);
    flat = flat.normalized();
    return {flat.z, 0, -flat.x};
}

}  // namespace

// Intersections are stored row by row, and Node(i, j) has to number them in this same order. A
// city of 2 columns and 1 row has 6 intersections and 7 roads.
RoadGraph::RoadGraph(const CityLayout& city) : columns(city.columns) {
    for (int j = 0; j <= city.rows; ++j)
        for (int i = 0; i <= city.columns; ++i) nodes.push_back(city.Intersection(i, j));
    edgesOf.resize(nodes.size());
    auto link = [this](int a, int b) {
        // The size before the push is the index the new edge will get, so the push has to stay
        // last.
        edgesOf[a].push_back(static_cast<int>(edges.size()));
        edgesOf[b].push_back(static_cast<int>(edges.size()));
        edges.push_back({a, b});
    };
    for (int j = 0; j <= city.rows; ++j)
        for (int i = 0; i <= city.columns; ++i) {
            // Linking only to the next column and the next row makes each road once.
            if (i < city.columns) link(Node(i, j), Node(i + 1, j));
            if (j < city.rows) link(Node(i, j), Node(i, j + 1));
        }
}

void RoadGraph::CloseRoad(int i, int j, int k, int l) {
    int a = Node(i, j), b = Node(k, l);
    // The road is marked, not erased, because edgesOf holds indices into edges. A pair of
    // intersections with no road between them changes nothing.
    for (Edge& e : edges)
        if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) e.open = false;
}

// Returns -1 and leaves onEdge untouched when no road is open; on a tie the road made first wins.
int RoadGraph::NearestEdge(Vector3 point, Vector3& onEdge) const {
    Vector3 flat(point.x, 0, point.z);
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t e = 0; e < edges.size(); ++e) {
        if (!edges[e].open) continue;
        Vector3 p = NearestOnSegment(flat, nodes[edges[e].a], nodes[edges[e].b]);
        float d = (p - flat).sqrMagnitude();
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(e), onEdge = p;
    }
    return best;
}

Vector3 RoadGraph::Snap(Vector3 point) const {
    // Starting from the point itself means it comes back unchanged when no road is open.
    Vector3 onEdge = point;
    NearestEdge(point, onEdge);
    return onEdge;
}

// A* from the start point (on fromEdge) to the goal point (on toEdge) over states "at node n,
// having come along edge e", so that no route turns back on the road it came by. Leaves the
// intersections passed in order in search.path; empty when no way exists.
void RoadGraph::Search(int fromEdge, Vector3 start, int toEdge, Vector3 goal, Vector3 forward,
                       Vector3 arrive) const {
    const int edgeCount = static_cast<int>(edges.size());
    // With 7 edges, node 2 reached along edge 3 is state 17, and 17 / 7 = 2 and 17 % 7 = 3 give
    // the two back.
    auto state = [edgeCount](int node, int edge) { return node * edgeCount + edge; };
    // These buffers belong to the graph and are reused, so although the method is const, two
    // searches on one graph must not overlap.
    std::vector<float>& cost = search.cost;
    std::vector<int>& previous = search.previous;
    std::vector<Scratch::Entry>& open = search.open;  // a heap, nearest estimate on top
    cost.assign(nodes.size() * edges.size(), std::numeric_limits<float>::max());
    previous.assign(cost.size(), -1);
    open.clear();
    auto push = [&](int node, int edge, float c, int from) {
        int s = state(node, edge);
        // Only a cheaper way in is kept. The older heap entry stays, but does no harm: when it
        // surfaces, its pushes find costs that are no better.
        if (c >= cost[s]) return;
        cost[s] = c, previous[s] = from;
        open.push_back({c + Vector3::Distance(nodes[node], goal), s});
        std::push_heap(open.begin(), open.end(), std::greater<>());
    };
    // With the start at x = 30 on a road from 0 to 100 and forward along +x, the end at 100 is
    // kept and the end at 0 dropped. A zero forward keeps both.
    for (int n : {edges[fromEdge].a, edges[fromEdge].b})
        if (Vector3::Dot(nodes[n] - start, forward) >= 0) push(n, fromEdge, Vector3::Distance(start, nodes[n]), -1);
    const Edge& last = edges[toEdge];
    int reached = -1;
    float best = std::numeric_limits<float>::max();
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        auto [estimate, s] = open.back();
        open.pop_back();
        // The straight line to the goal is never longer than the roads, so nothing left in the
        // heap can beat the best total.
        if (estimate >= best) break;
        int n = s / edgeCount, via = s % edgeCount;
        bool entersAlong = Vector3::Dot(goal - nodes[n], arrive) >= 0;
        // Coming in along the goal's own road would mean having passed the goal already. The
        // search goes on after a hit, as the other end may be cheaper.
        if ((n == last.a || n == last.b) && via != toEdge && entersAlong) {
            float total = cost[s] + Vector3::Distance(nodes[n], goal);
            if (total < best) best = total, reached = s;
        }
        for (int e : edgesOf[n]) {
            if (!edges[e].open || e == via) continue;
            int next = edges[e].a == n ? edges[e].b : edges[e].a;
            push(next, e, cost[s] + Vector3::Distance(nodes[n], nodes[next]), s);
        }
    }
    search.path.clear();
    // When nothing was reached, this starts at -1 and the path stays empty.
    for (int s = reached; s != -1; s = previous[s]) search.path.push_back(s / edgeCount);
    std::reverse(search.path.begin(), search.path.end());
}

std::vector<Vector3> RoadGraph::Route(Vector3 from, Vector3 to) const {
    // A zero direction makes every dot product 0, which passes the >= 0 tests, so it sets no
    // condition.
    return Route(from, to, Vector3::zero());
}

std::vector<Vector3> RoadGraph::Route(Vector3 from, Vector3 to, Vector3 forward) const {
    return Route(from, to, forward, Vector3::zero());
}

std::vector<Vector3> RoadGraph::Route(Vector3 from, Vector3 to, Vector3 forward, Vector3 arrive) const {
    std::vector<Vector3> route;
    Route(from, to, forward, arrive, route);
    return route;
}

void RoadGraph::Route(Vector3 from, Vector3 to, Vector3 forward, Vector3 arrive,
                      std::vector<Vector3>& route) const {
    route.clear();
    Vector3 start, goal;
    forward.y = arrive.y = 0;
    int fromEdge = NearestEdge(from, start), toEdge = NearestEdge(to, goal);
    if (fromEdge < 0 || toEdge < 0) return;
    // On a shared road the drive is direct only if the goal lies ahead. From x = 30 heading +x, a
    // goal at 60 is direct, while one at 10 goes to Search and round by other roads.
    if (fromEdge == toEdge && Vector3::Dot(goal - start, forward) >= 0 &&
        Vector3::Dot(goal - start, arrive) >= 0) {
        route = {start, goal};
        return;
    }
    Search(fromEdge, start, toEdge, goal, forward, arrive);
    if (search.path.empty()) return;
    route.push_back(start);
    // The distance is squared, so 1e-4 drops points within 0.01 of the last one.
    auto add = [&route](Vector3 p) {
        // A start or goal right on an intersection would repeat it.
        if ((p - route.back()).sqrMagnitude() > 1e-4f) route.push_back(p);
    };
    for (int n : search.path) add(nodes[n]);
    add(goal);
}

std::vector<Vector3> KeepRight(const std::vector<Vector3>& route, float offset) {
    std::vector<Vector3> lane;
    KeepRight(route, offset, lane);
    return lane;
}

// `lane` must not be the same vector as `route`, which would be emptied before it is read. The
// lane has one point for each route point.
void KeepRight(const std::vector<Vector3>& route, float offset, std::vector<Vector3>& lane) {
    lane.clear();
    if (route.size() < 2) {
        lane = route;
        return;
    }
    lane.push_back(route.front() + RightOf(route[1] - route[0]) * offset);
    for (size_t i = 1; i + 1 < route.size(); ++i) {
        // Travel along +x, then +z: in is (0, 0, -1) and out is (1, 0, 0), so an offset of 2 moves
        // the corner by (2, 0, -2).
        Vector3 in = RightOf(route[i] - route[i - 1]), out = RightOf(route[i + 1] - route[i]);
        // Straight on: in == out. A square turn: the offset lines cross at in + out. A U-turn
        // (in == -out) gives the centre point, where a car turns round.
        float along = Vector3::Dot(in, out);
        lane.push_back(route[i] + (along > 0.5f ? in : in + out) * offset);
    }
    lane.push_back(route.back() + RightOf(route.back() - route[route.size() - 2]) * offset);
}
