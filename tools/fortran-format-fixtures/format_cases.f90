! Writes numbers with Fortran edit descriptors exactly as gfortran does, for the fixture table of
! base/tests. Each input line is "kind format width value" (kind d = REAL(8), r = REAL(4),
! i = INTEGER(8); width = the descriptor's w, 0 for the minimal-width forms);
! each output line repeats the three fields and adds the written field in brackets, or "error" when
! gfortran refuses the write. Values are read list-directed, so a decimal literal becomes the nearest
! number of the kind, just as strtod/strtof give it in C++.
program format_cases
  implicit none
  character(len=400) :: line, field
  character(len=8) :: kind
  character(len=64) :: fmt
  character(len=200) :: valtext
  real(8) :: x8
  real(4) :: x4
  integer(8) :: i8
  integer :: ios, w

  do
    read(*, '(A)', iostat=ios) line
    if (ios /= 0) exit
    if (len_trim(line) == 0) cycle
    read(line, *, iostat=ios) kind, fmt, w, valtext
    if (ios /= 0) then
      write(*, '(A)') 'bad input: ' // trim(line)
      stop 1
    end if
    field = ' '
    select case (trim(kind))
    case ('d')
      call readd(valtext, x8)
      write(field, fmt, iostat=ios) x8
    case ('r')
      call readr(valtext, x4)
      write(field, fmt, iostat=ios) x4
    case ('i')
      read(valtext, *) i8
      write(field, fmt, iostat=ios) i8
    case default
      write(*, '(A)') 'bad kind: ' // trim(line)
      stop 1
    end select
    if (ios /= 0) then
      write(*, '(A)') trim(kind) // char(9) // trim(fmt) // char(9) // trim(valtext) // char(9) // 'error'
    else
      ! A minimal-width field (I0, F0.d) is as long as what was written.
      if (w == 0) w = len_trim(field)
      write(*, '(A)') trim(kind) // char(9) // trim(fmt) // char(9) // trim(valtext) // char(9) // &
                      '[' // field(1:w) // ']'
    end if
  end do

contains

  subroutine readd(text, x)
    character(len=*), intent(in) :: text
    real(8), intent(out) :: x
    if (trim(text) == '-0') then
      x = sign(0.0d0, -1.0d0)
    else
      read(text, *) x
    end if
  end subroutine

  subroutine readr(text, x)
    character(len=*), intent(in) :: text
    real(4), intent(out) :: x
    if (trim(text) == '-0') then
      x = sign(0.0, -1.0)
    else
      read(text, *) x
    end if
  end subroutine


end program format_cases
