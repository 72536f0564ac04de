/*
 * Keeps GL buffers and textures in step with meshes and textures held elsewhere. Lookups are keyed
 * by address or by renderer handle, and each entry remembers the version it last uploaded, so an
 * unchanged mesh or texture costs a map lookup and no transfer. Entries do not keep their assets
 * alive; Sweep frees the GL objects of those that are gone. Static and skinned meshes share one
 * Vertex layout, whose slots 0 to 3 match the ones Program binds. All of it needs a current GL
 * context, the destructor included.
 */
#include "platform/render/gl/gl_resources.h"

#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace dinosim::gl {

void GpuMesh::Release() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    *this = {};
}

Resources::Resources() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in for a missing texture, so a shader can sample without a special case: multiplying
    // by white changes nothing.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The core profile refuses draws with no vertex array bound, even when the vertex shader reads
    // no attributes.
    glGenVertexArrays(1, &emptyVao_);
}

Resources::~Resources() {
    for (auto& [key, entry] : meshes_) entry.gpu.Release();
    for (auto& [key, entry] : skinned_) entry.gpu.Release();
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Fills the vertex buffer on each call, from skinned when given, else from the mesh, but the index
// buffer only when the mesh's version differs from the one in gpu.
bool Resources::Upload(const Mesh& mesh, const Vertex* skinned, GpuMesh& gpu) {
    const std::size_t n = mesh.vertexCount();
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        // The vertex array records the attribute pointers and the index buffer binding, which is
        // why the other branch binds just the array and the vertex buffer.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
    } else {
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    const GLenum usage = skinned ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    if (skinned) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Vertex)), skinned, usage);
    } else {
        std::vector<Vertex> vertices(n);
        for (std::size_t i = 0; i < n; ++i) {
            Vertex& v = vertices[i];
            v.position = mesh.positions[i];
            // Missing normals, uvs or colours get a default, so the mesh still fits the one
            // layout; a list that is present must be as long as positions.
            v.normal = mesh.normals.empty() ? Vec3(0, 1, 0) : mesh.normals[i];
            v.uv = mesh.uvs.empty() ? Vec2(0) : mesh.uvs[i];
            const Color c = mesh.colors.empty() ? Color{} : mesh.colors[i];
            v.color = {c.r, c.g, c.b, c.a};
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Vertex)), vertices.data(), usage);
    }
    if (gpu.version != mesh.version()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                     GL_STATIC_DRAW);
    }
    gpu.version = mesh.version();
    gpu.vertexCount = n;
    glBindVertexArray(0);
    return true;
}

const GpuMesh* Resources::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->positions.empty()) return nullptr;
    MeshEntry& entry = meshes_[mesh.get()];
    // A freed mesh whose address came back for a new one is a different asset.
    if (entry.asset.lock() != mesh) {
        entry.gpu.Release();
        entry.asset = mesh;
    }
    if (entry.gpu.version != mesh->version()) {
        if (const std::string problem = mesh->Validate(); !problem.empty()) {
            Log::Error("Renderer: mesh '" + mesh->name + "' is not drawn: " + problem);
            entry.gpu.version = mesh->version();  // report once per version
            entry.gpu.vertexCount = 0;
            return nullptr;
        }
        Upload(*mesh, nullptr, entry.gpu);
    }
    // A rejected mesh has a count of 0 and a matching version, so later calls come straight here
    // and return nullptr without validating again.
    return entry.gpu.vertexCount ? &entry.gpu : nullptr;
}

const GpuMesh* Resources::SkinnedFor(Handle renderer, const Mesh& mesh,
                                     const std::vector<Vertex>& vertices) {
    SkinnedEntry& entry = skinned_[renderer];
    // Vertices go up on every call, but indices change only with the mesh or its version.
    if (entry.mesh != &mesh || entry.version != mesh.version()) {
        entry.gpu.version = 0;  // indices need uploading
        entry.mesh = &mesh;
        entry.version = mesh.version();
    }
    Upload(mesh, vertices.data(), entry.gpu);
    return &entry.gpu;
}

GLuint Resources::TextureFor(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) return white_;
    TextureEntry& entry = textures_[texture.get()];
    if (entry.asset.lock() != texture) {
        if (entry.id) glDeleteTextures(1, &entry.id);
        entry = {texture, 0, 0};
    }
    if (!entry.id) glGenTextures(1, &entry.id);
    // Binds to the active texture unit, so calling this can replace what that unit held.
    glBindTexture(GL_TEXTURE_2D, entry.id);
    if (entry.version != texture->version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels().data());
        // Mipmaps are built just for Trilinear, which then minifies with GL_LINEAR_MIPMAP_LINEAR
        // and magnifies with GL_LINEAR. Filter and wrap modes are read here, so a change to them
        // shows once the version moves on.
        const bool mips = texture->filterMode == FilterMode::Trilinear;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        const GLint mag = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
        const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        entry.version = texture->version();
    }
    return entry.id;
}

void Resources::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.asset.expired()) {
            ++it;
            continue;
        }
        it->second.gpu.Release();
        // erase returns the next entry, so the loop must not step again.
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.asset.expired()) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
    for (auto it = skinned_.begin(); it != skinned_.end();) {
        // Skinned entries hold no weak pointer; a renderer handle that no longer resolves marks
        // them as finished.
        if (ObjectRegistry::Instance().Resolve(it->first)) {
            ++it;
            continue;
        }
        it->second.gpu.Release();
        it = skinned_.erase(it);
    }
}

}  // namespace dinosim::gl
