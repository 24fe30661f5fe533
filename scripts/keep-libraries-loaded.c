/* Preloaded into the tests under the sanitizers: dlclose keeps the library mapped.
 * GLFW dlopens libGL, Mesa's GLX and DRI drivers and the X extension libraries, and closes
 * them at glfwTerminate. What the drivers allocate for the process's lifetime is then
 * reachable only from unmapped memory, and LeakSanitizer reports it with no module name
 * to suppress it by. Kept mapped, it stays reachable, and any real leak inside a driver is
 * reported with the driver's name (see sanitizer-lsan.supp). */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
