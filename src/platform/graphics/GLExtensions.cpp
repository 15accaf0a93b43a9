// The OES entry points that the GL ES 1.1 library does not export, resolved through
// eglGetProcAddress on first use, so that drawing code calls them by their usual names.
// A missing entry point logs once and does nothing (queries answer 0).
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "platform/foundation/Log.h"

namespace {

// F is the function pointer type to cast to. A null result is logged and returned for the caller
// to handle.
template <class F>
F resolve(const char* name) {
  F f = reinterpret_cast<F>(eglGetProcAddress(name));
  if (!f) velmora::logLine("GL: entry point %s is unavailable", name);
  return f;
}

}  // namespace

// Defines one exported function. For glIsRenderbufferOES, Fn becomes a pointer to a GLboolean
// function taking a GLuint, and #name supplies the string to look up. The static runs resolve()
// once, on the first call, and keeps a null result too, so a missing entry point is not looked up
// again. params and args bring their own parentheses, which keeps their commas inside one macro
// argument.
#define VELMORA_GL_ENTRY(ret, name, params, args, fallback) \
  extern "C" GL_API ret GL_APIENTRY name params {           \
    using Fn = ret(GL_APIENTRYP) params;                    \
    static Fn fn = resolve<Fn>(#name);                      \
    if (!fn) return fallback;                               \
    return fn args;                                         \
  }

// The fallbacks let callers notice a missing function: a status of 0 is not
// GL_FRAMEBUFFER_COMPLETE_OES, so framebuffer creation reports failure. Entries returning nothing
// pass void(), since a void function may return a void expression. Those with output parameters
// leave the caller's variables untouched, so initialise them first: presentRenderbuffer() starts
// width and height at 0 and gives up when they stay so.
VELMORA_GL_ENTRY(GLboolean, glIsRenderbufferOES, (GLuint renderbuffer), (renderbuffer), GL_FALSE)
VELMORA_GL_ENTRY(void, glBindRenderbufferOES, (GLenum target, GLuint renderbuffer), (target, renderbuffer), void())
VELMORA_GL_ENTRY(void, glDeleteRenderbuffersOES, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers), void())
VELMORA_GL_ENTRY(void, glGenRenderbuffersOES, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers), void())
VELMORA_GL_ENTRY(void, glRenderbufferStorageOES, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
                 (target, internalformat, width, height), void())
VELMORA_GL_ENTRY(void, glGetRenderbufferParameterivOES, (GLenum target, GLenum pname, GLint* params),
                 (target, pname, params), void())
VELMORA_GL_ENTRY(GLboolean, glIsFramebufferOES, (GLuint framebuffer), (framebuffer), GL_FALSE)
VELMORA_GL_ENTRY(void, glBindFramebufferOES, (GLenum target, GLuint framebuffer), (target, framebuffer), void())
VELMORA_GL_ENTRY(void, glDeleteFramebuffersOES, (GLsizei n, const GLuint* framebuffers), (n, framebuffers), void())
VELMORA_GL_ENTRY(void, glGenFramebuffersOES, (GLsizei n, GLuint* framebuffers), (n, framebuffers), void())
VELMORA_GL_ENTRY(GLenum, glCheckFramebufferStatusOES, (GLenum target), (target), GLenum(0))
VELMORA_GL_ENTRY(void, glFramebufferRenderbufferOES,
                 (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
                 (target, attachment, renderbuffertarget, renderbuffer), void())
VELMORA_GL_ENTRY(void, glFramebufferTexture2DOES,
                 (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
                 (target, attachment, textarget, texture, level), void())
VELMORA_GL_ENTRY(void, glGetFramebufferAttachmentParameterivOES,
                 (GLenum target, GLenum attachment, GLenum pname, GLint* params), (target, attachment, pname, params),
                 void())
VELMORA_GL_ENTRY(void, glGenerateMipmapOES, (GLenum target), (target), void())
VELMORA_GL_ENTRY(void*, glMapBufferOES, (GLenum target, GLenum access), (target, access), nullptr)
VELMORA_GL_ENTRY(GLboolean, glUnmapBufferOES, (GLenum target), (target), GL_FALSE)
VELMORA_GL_ENTRY(void, glDiscardFramebufferEXT, (GLenum target, GLsizei numAttachments, const GLenum* attachments),
                 (target, numAttachments, attachments), void())
