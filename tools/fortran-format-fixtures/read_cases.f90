! Reads numbers from texts the way a fixed-width text is read as one real field of its own width
! with no implied decimals (F<L>.0), for the fixture table of base/tests. Each input line is one
! text; each output line gives the text in brackets, the I/O status and the value read.
program read_cases
  implicit none
  character(len=200) :: line
  character(len=32) :: fmt
  real(8) :: x
  integer :: ios, l

  do
    read(*, '(A)', iostat=ios) line
    if (ios /= 0) exit
    l = len_trim(line)
    if (l == 0) cycle
    write(fmt, '(A,I0,A)') '(F', l, '.0)'
    x = 0
    read(line(1:l), fmt, iostat=ios) x
    if (ios /= 0) x = 0
    write(*, '(A,A,A,I0,A,ES26.17E3)') '[', line(1:l), ']' // char(9), ios, char(9), x
  end do
end program read_cases
