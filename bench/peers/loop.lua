local n = 4000000
local i, s = 0, 0
while i < n do s = (s + i * i) % 1000003; i = i + 1 end
print("loop " .. n .. " " .. s)
