@ The reader's program entry, in place of the C library's start-up files.
@ Those bind __libc_start_main@GLIBC_2.34, which old firmware lacks; the
@ GLIBC_2.4 version exists on every armel glibc and is the same routine.
@
@ Its init argument runs the executable's .init_array: glibc before 2.34
@ runs it only that way, and newer glibc, given an init, leaves it to us.
@ The dynamic linker runs the preinit array and, at exit, the fini array on
@ every version, so neither is walked here. fini is null: glibc before 2.34
@ would call it on top of the dynamic linker, running finalisers twice.

    .syntax unified
    .arm
    .symver __libc_start_main, __libc_start_main@GLIBC_2.4

    .text
    .globl _start
    .type _start, %function
_start:
    mov fp, #0
    mov lr, #0
    pop {r1}                  @ argc
    mov r2, sp                @ argv
    push {r2}                 @ stack_end
    push {r0}                 @ rtld_fini from the dynamic linker
    mov ip, #0
    push {ip}                 @ fini
    ldr r0, =main
    ldr r3, =quarn_run_init_array
    bl __libc_start_main      @ (main, argc, argv, init, fini, rtld_fini, stack_end)
    bl abort
    .size _start, . - _start

@ init(argc, argv, envp): each .init_array entry once, in order.
    .type quarn_run_init_array, %function
quarn_run_init_array:
    push {r4, r5, r6, r7, r8, lr}
    mov r6, r0
    mov r7, r1
    mov r8, r2
    ldr r4, =__init_array_start
    ldr r5, =__init_array_end
1:  cmp r4, r5
    bhs 2f
    ldr ip, [r4], #4
    mov r0, r6
    mov r1, r7
    mov r2, r8
    blx ip
    b 1b
2:  pop {r4, r5, r6, r7, r8, pc}
    .size quarn_run_init_array, . - quarn_run_init_array

    .section .note.GNU-stack, "", %progbits
