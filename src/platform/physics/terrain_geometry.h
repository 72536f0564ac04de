#pragma once
// The triangles of a height-field grid as the terrain contacts read them, in the shape's own
// frame (Bullet's: the grid centred on its bounds, y up), and the closest-point tests on one
// triangle. Inline: the contacts call these for every triangle under every zone.
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/terrain_contact.h"

namespace dinosim::physics_detail {

struct TerrainTriangle {
    btVector3 v[3];
    btVector3 normal;  // unit, pointing out of the ground (up)

    btScalar PlaneDistance(const btVector3& p) const { return (p - v[0]).dot(normal); }
    // `p` lies under this face (the caller knows the face is the one above or below p).
    bool Below(const btVector3& p) const { return PlaneDistance(p) < 0; }

    // The point of the triangle closest to p.
    btVector3 Closest(const btVector3& p) const {
        const btVector3 &a = v[0], &b = v[1], &c = v[2];
        const btVector3 ab = b - a, ac = c - a, ap = p - a;
        const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
        if (d1 <= 0 && d2 <= 0) return a;
        const btVector3 bp = p - b;
        const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
        if (d3 >= 0 && d4 <= d3) return b;
        const btScalar vc = d1 * d4 - d3 * d2;
        if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
        const btVector3 cp = p - c;
        const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
        if (d6 >= 0 && d5 <= d6) return c;
        const btScalar vb = d5 * d2 - d1 * d6;
        if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
        const btScalar va = d3 * d6 - d5 * d4;
        if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
            return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        const btScalar denom = 1 / (va + vb + vc);
        return a + ab * (vb * denom) + ac * (vc * denom);
    }

    // Whether the segment a-b passes through the triangle; where, if so.
    bool SegmentCrosses(const btVector3& a, const btVector3& b, btVector3& at) const {
        const btScalar da = PlaneDistance(a), db = PlaneDistance(b);
        if ((da > 0 && db > 0) || (da < 0 && db < 0) || da == db) return false;
        at = a + (b - a) * (da / (da - db));
        // Inside when `at` is on the inner side of all three edges.
        for (int i = 0; i < 3; ++i) {
            const btVector3& p = v[i];
            const btVector3& q = v[(i + 1) % 3];
            if ((q - p).cross(at - p).dot(normal) < 0) return false;
        }
        return true;
    }
};

class TerrainGrid {
  public:
    explicit TerrainGrid(const TerrainGridShape& shape)
        : heights_(shape.heights()), nx_(shape.samplesX()), nz_(shape.samplesZ()) {
        const btVector3& scale = shape.getLocalScaling();
        sx_ = scale.x();
        sy_ = scale.y();
        sz_ = scale.z();
        x0_ = -btScalar(0.5) * btScalar(nx_ - 1) * sx_;
        z0_ = -btScalar(0.5) * btScalar(nz_ - 1) * sz_;
        originY_ = shape.originHeight();
    }

    btVector3 Vertex(int i, int k) const {
        return btVector3(x0_ + btScalar(i) * sx_, (heights_[k * nx_ + i] - originY_) * sy_,
                         z0_ + btScalar(k) * sz_);
    }

    // The two triangles of cell (i, k): (i,k) (i,k+1) (i+1,k), then (i+1,k) (i,k+1) (i+1,k+1).
    void CellTriangle(int i, int k, int which, TerrainTriangle& t) const {
        if (which == 0) {
            t.v[0] = Vertex(i, k);
            t.v[1] = Vertex(i, k + 1);
            t.v[2] = Vertex(i + 1, k);
        } else {
            t.v[0] = Vertex(i + 1, k);
            t.v[1] = Vertex(i, k + 1);
            t.v[2] = Vertex(i + 1, k + 1);
        }
        t.normal = (t.v[1] - t.v[0]).cross(t.v[2] - t.v[0]).normalized();
    }

    // The triangle straight above or below p; false off the grid.
    bool TriangleUnder(const btVector3& p, TerrainTriangle& t) const {
        const btScalar gx = (p.x() - x0_) / sx_, gz = (p.z() - z0_) / sz_;
        if (!(gx >= 0 && gz >= 0 && gx <= btScalar(nx_ - 1) && gz <= btScalar(nz_ - 1)))
            return false;
        const int i = std::min(int(gx), nx_ - 2), k = std::min(int(gz), nz_ - 2);
        CellTriangle(i, k, (gx - btScalar(i)) + (gz - btScalar(k)) > 1 ? 1 : 0, t);
        return true;
    }

    // Calls f(triangle) for every triangle whose cell meets the box's x-z extent and whose
    // highest corner reaches the box's bottom.
    template <class F>
    void ForTriangles(const btVector3& lo, const btVector3& hi, F&& f) const {
        Range r;
        if (!CellsIn(lo, hi, r)) return;
        TerrainTriangle t;
        for (int k = r.k0; k <= r.k1; ++k) {
            const float* row = heights_ + k * nx_;
            for (int i = r.i0; i <= r.i1; ++i) {
                const float h00 = row[i], h10 = row[i + 1];
                const float h01 = row[i + nx_], h11 = row[i + nx_ + 1];
                // Triangle 0 is (i,k) (i,k+1) (i+1,k); triangle 1 (i+1,k) (i,k+1) (i+1,k+1).
                if (std::max({h00, h01, h10}) >= r.floor) {
                    CellTriangle(i, k, 0, t);
                    f(t);
                }
                if (std::max({h10, h01, h11}) >= r.floor) {
                    CellTriangle(i, k, 1, t);
                    f(t);
                }
            }
        }
    }

    // Calls f(p, q) once for every triangle edge of the cells that meet the box's x-z extent
    // whose higher end reaches the box's bottom.
    template <class F>
    void ForEdges(const btVector3& lo, const btVector3& hi, F&& f) const {
        Range r;
        if (!CellsIn(lo, hi, r)) return;
        auto edge = [&](int i0, int k0, int i1, int k1) {
            if (std::max(heights_[k0 * nx_ + i0], heights_[k1 * nx_ + i1]) >= r.floor)
                f(Vertex(i0, k0), Vertex(i1, k1));
        };
        for (int k = r.k0; k <= r.k1 + 1; ++k) {
            for (int i = r.i0; i <= r.i1 + 1; ++i) {
                if (i <= r.i1) edge(i, k, i + 1, k);                   // along x
                if (k <= r.k1) edge(i, k, i, k + 1);                   // along z
                if (i <= r.i1 && k <= r.k1) edge(i + 1, k, i, k + 1);  // the cell's diagonal
            }
        }
    }

    // Calls f(vertex) for every grid sample inside the box's x-z extent that reaches its bottom.
    template <class F>
    void ForVertices(const btVector3& lo, const btVector3& hi, F&& f) const {
        Range r;
        if (!CellsIn(lo, hi, r)) return;
        for (int k = r.k0; k <= r.k1 + 1; ++k) {
            for (int i = r.i0; i <= r.i1 + 1; ++i) {
                if (heights_[k * nx_ + i] < r.floor) continue;
                const btVector3 v = Vertex(i, k);
                if (v.x() >= lo.x() && v.x() <= hi.x() && v.z() >= lo.z() && v.z() <= hi.z()) f(v);
            }
        }
    }

  private:
    struct Range {
        int i0, i1, k0, k1;  // cells
        float floor;         // the box's bottom, in raw heights
    };

    // The cells under the box's x-z extent, false when it is off the grid.
    bool CellsIn(const btVector3& lo, const btVector3& hi, Range& r) const {
        const btScalar gx0 = (lo.x() - x0_) / sx_, gx1 = (hi.x() - x0_) / sx_;
        const btScalar gz0 = (lo.z() - z0_) / sz_, gz1 = (hi.z() - z0_) / sz_;
        if (!(gx1 >= 0 && gz1 >= 0 && gx0 <= btScalar(nx_ - 1) && gz0 <= btScalar(nz_ - 1)))
            return false;
        // Clamped before the conversion: a body far off the grid must not overflow an int.
        const btScalar lastX = btScalar(nx_ - 2), lastZ = btScalar(nz_ - 2);
        r.i0 = int(std::min(std::max(gx0, btScalar(0)), lastX));
        r.i1 = int(std::min(gx1, lastX));
        r.k0 = int(std::min(std::max(gz0, btScalar(0)), lastZ));
        r.k1 = int(std::min(gz1, lastZ));
        r.floor = float(lo.y() / sy_ + originY_);
        return true;
    }

    const float* heights_;
    int nx_, nz_;
    btScalar sx_, sy_, sz_, x0_, z0_, originY_;
};

}  // namespace dinosim::physics_detail
